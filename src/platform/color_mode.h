#pragma once
// How the DOS colours are shown on the terminal at hand, decided from what
// the environment and the terminal description say.

#include <string>
#include <string_view>
#include <vector>

namespace stackard {

enum class ColorMode {
  kMono,        // no colours: bright as bold, a light background as reverse
  kAnsi8,       // eight colours: bright foregrounds as bold
  kAnsi16,      // the sixteen ANSI colours
  kPalette256,  // the fixed part of the 256-colour palette nearest to VGA
  kDirect,      // the exact VGA colours as RGB
};

// `colors` is the terminal description's colour count (0 or less: none).
// An eight-colour description of a terminal known to show sixteen (the
// xterm, screen and tmux families, or any that sets COLORTERM) gets kAnsi16:
// the backend then draws through a description with the bright codes.
ColorMode DetectColorMode(std::string_view term, std::string_view colorterm, int colors);

// Whether `term` names one of the families that show sixteen colours
// whatever their description says.
bool ShowsSixteenColours(std::string_view term);

// The names that the same terminal's description with sixteen or more
// colours goes by, most likely first ("screen-bce": "screen-256color-bce").
std::vector<std::string> BrightSiblings(std::string_view term);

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
