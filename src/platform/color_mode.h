#pragma once
// How the DOS colours are shown on the terminal at hand, decided from what
// the environment and the terminal description say.

#include <string_view>

namespace stackard {

enum class ColorMode {
  kMono,        // no colours: bright as bold, a light background as reverse
  kAnsi8,       // eight colours: bright foregrounds as bold
  kAnsi16,      // the sixteen ANSI colours
  kPalette256,  // the fixed part of the 256-colour palette nearest to VGA
  kDirect,      // the exact VGA colours as RGB
};

// `colors` is the terminal description's colour count (0 or less: none).
ColorMode DetectColorMode(std::string_view term, std::string_view colorterm, int colors);

// A DOS colour 0-15 as the terminal colour to ask for in `mode`, and whether
// it needs the bold attribute to look bright.
struct TermColor {
  int index = 0;  // ANSI index, 256-palette index or 0xRRGGBB in kDirect
  bool bold = false;
};
TermColor MapDosColor(ColorMode mode, int dos);

// DOS colour order (1 blue, 4 red) to ANSI order (1 red, 4 blue).
constexpr int DosToAnsi(int dos) {
  return (dos & 8) | ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2);
}

}  // namespace stackard
