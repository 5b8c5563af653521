/*
 * Picks a colour mode from the terminal's name, COLORTERM and colour count; MapDosColor then takes
 * that mode and turns a DOS colour into an index, through fixed tables or bit swaps.
 */
#include "platform/color_mode.h"

#include <cstdint>

namespace stackard {

namespace {

constexpr std::uint32_t kVga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Nearest entries of the 6x6x6 cube and the grey ramp, which themes leave alone.
constexpr int kPalette256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace

bool ShowsSixteenColours(std::string_view term) {
  // "xterm-256color" gives "xterm"; a name without a separator is kept whole.
  std::string_view family = term.substr(0, term.find_first_of("-."));
  return family == "xterm" || family == "screen" || family == "tmux";
}

ColorMode DetectColorMode(std::string_view term, std::string_view colorterm, int colors) {
  if (term.empty() || term == "dumb" || colors < 8) return ColorMode::kMono;
  if (colors >= 0x1000000) return ColorMode::kDirect;
  bool truecolor = colorterm == "truecolor" || colorterm == "24bit";
  // 256 colours alone are not enough: without a truecolor COLORTERM the next test gives kAnsi16.
  if (colors >= 256 && truecolor) return ColorMode::kPalette256;
  if (colors >= 16) return ColorMode::kAnsi16;
  if (!colorterm.empty() || ShowsSixteenColours(term)) return ColorMode::kAnsi16;
  return ColorMode::kAnsi8;
}

std::vector<std::string> BrightSiblings(std::string_view term) {
  std::vector<std::string> names;
  if (term.empty()) return names;
  for (const char* count : {"-16color", "-256color"}) {
    // "screen-bce" yields screen-bce-16color, screen-16color-bce, then the same two with 256color.
    names.push_back(std::string(term) + count);
    // A variant's suffix stays last: screen-bce, screen-256color-bce.
    std::size_t dash = term.find('-');
    if (dash != std::string_view::npos) {
      names.push_back(std::string(term.substr(0, dash)) + count + std::string(term.substr(dash)));
    }
  }
  return names;
}

TermColor MapDosColor(ColorMode mode, int dos) {
  // Keeps the table lookups in range: 17 becomes 1.
  dos &= 15;
  switch (mode) {
    case ColorMode::kDirect:
      return {static_cast<int>(kVga[dos]), false};
    case ColorMode::kPalette256:
      return {kPalette256[dos], false};
    case ColorMode::kAnsi16:
      return {DosToAnsi(dos), false};
    case ColorMode::kAnsi8:
    case ColorMode::kMono:
      break;
  }
  // Only eight indexes here, so brightness moves to bold: DOS 12 maps to ANSI 9, returned as index
  // 1 with bold set.
  return {DosToAnsi(dos) & 7, (dos & 8) != 0};
}

}  // namespace stackard
