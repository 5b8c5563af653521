// The CP437 glyph table and its way back, and what a non-Unicode terminal draws.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/color_mode.h"

namespace stackard {
namespace {

// Pins the byte-to-glyph table in both directions, the substitutes drawn where Unicode is not
// available, and the mapping of DOS colours to the terminal's. Spot checks tie chosen bytes to
// fixed glyphs, and sweeps over the byte range then check what must hold for the whole table. The
// colour tests first derive a mode from the terminal's name, COLORTERM and colour count, then map
// DOS colour numbers under given modes. No test leaves state behind for another, so their order
// does not matter.
TEST(Cp437, KnownGlyphs) {
  struct G {
    int byte;
    char32_t glyph;
  } table[] = {
      {0, U' '},        {1, U'\u263A'},   {24, U'\u2191'},  {25, U'\u2193'},  {32, U' '},
      {65, U'A'},       {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'}, {164, U'\u00F1'},
      {176, U'\u2591'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'}, {196, U'\u2500'},
      {200, U'\u255A'}, {201, U'\u2554'}, {204, U'\u2560'}, {185, U'\u2563'}, {205, U'\u2550'},
      {219, U'\u2588'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const G& g : table)
    EXPECT_EQ(cp437::ToUnicode(static_cast<std::uint8_t>(g.byte)), g.glyph) << g.byte;
}

TEST(Cp437, EveryByteButZeroRoundTrips) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it draws as a space, just as 32 does, and would fail the uniqueness
  // check.
  for (int b = 1; b < 256; ++b) {
    char32_t g = cp437::ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(g).second) << "glyph used twice, byte " << b;
    EXPECT_GE(g, 0x20u) << "byte " << b << " would reach the terminal as a control";
    // Byte 255 maps to U+00A0, the first code past the forbidden range, so the upper bound must
    // stay exclusive.
    EXPECT_FALSE(g >= 0x7F && g < 0xA0) << "byte " << b << " maps to a C1 control";
    EXPECT_EQ(cp437::FromUnicode(g), std::optional<std::uint8_t>(static_cast<std::uint8_t>(b)));
  }
  // Two bytes draw a space, so the way back has to choose one: 32, never 0.
  EXPECT_EQ(cp437::FromUnicode(U' '), std::optional<std::uint8_t>(32));
}

TEST(Cp437, UnicodeWithoutACodeHasNone) {
  // U+0000 must have no code even though byte 0 exists, and U+1F600 checks that a code point wider
  // than 16 bits is not cut down to a byte.
  for (char32_t c : {U'\u20AC', U'\u0000', U'\u001B', U'\u0080', U'\U0001F600', U'\u2603'}) {
    EXPECT_EQ(cp437::FromUnicode(c), std::nullopt) << static_cast<unsigned>(c);
  }
}

TEST(Cp437, NonUnicodeTerminalsStillGetFramesAndPrintableText) {
  using cp437::Acs;
  struct F {
    int byte;
    Acs acs;
  } frames[] = {
      {201, Acs::kUlCorner}, {187, Acs::kUrCorner}, {200, Acs::kLlCorner}, {188, Acs::kLrCorner},
      {205, Acs::kHLine},    {186, Acs::kVLine},    {204, Acs::kLTee},     {185, Acs::kRTee},
      {196, Acs::kHLine},    {176, Acs::kBoard},    {24, Acs::kUArrow},    {25, Acs::kDArrow},
  };
  for (const F& f : frames) {
    cp437::Fallback fb = cp437::NonUnicode(static_cast<std::uint8_t>(f.byte));
    EXPECT_EQ(fb.acs, f.acs) << f.byte;
    // The ASCII substitute must be visible too, or a frame would vanish where line drawing is
    // missing.
    EXPECT_NE(fb.ascii, ' ') << f.byte;
  }
  // Accented letters fall back to their base letter: 130 is e acute, 142 is A with diaeresis.
  EXPECT_EQ(cp437::NonUnicode(130).ascii, 'e');
  EXPECT_EQ(cp437::NonUnicode(142).ascii, 'A');
  EXPECT_EQ(cp437::NonUnicode('q').acs, Acs::kNone);
  EXPECT_EQ(cp437::NonUnicode('q').ascii, 'q');
  for (int b = 0; b < 256; ++b) {
    char a = cp437::NonUnicode(static_cast<std::uint8_t>(b)).ascii;
    // A byte above 127 passed through unchanged fails here whether char is signed (negative) or
    // unsigned (0x80 and up).
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
  }
}

TEST(ColorMode, DetectedFromTermColortermAndColourCount) {
  // COLORTERM lifts a 256-colour terminal to the palette but cannot raise a 16-colour one. The
  // names "dumb" and "" give kMono even when 256 colours are claimed.
  struct C {
    const char* term;
    const char* colorterm;
    int colors;
    ColorMode mode;
  } table[] = {
      {"xterm-256color", "", 256, ColorMode::kAnsi16},
      {"xterm-256color", "truecolor", 256, ColorMode::kPalette256},
      {"tmux-256color", "24bit", 256, ColorMode::kPalette256},
      {"tmux-256color", "", 256, ColorMode::kAnsi16},
      {"xterm-16color", "truecolor", 16, ColorMode::kAnsi16},
      {"xterm-direct", "truecolor", 0x1000000, ColorMode::kDirect},
      // Eight-colour descriptions of terminals that have sixteen get the
      // bright codes.
      {"xterm", "", 8, ColorMode::kAnsi16},
      {"xterm-color", "", 8, ColorMode::kAnsi16},
      {"screen", "", 8, ColorMode::kAnsi16},
      {"screen-bce", "", 8, ColorMode::kAnsi16},
      {"screen.linux", "", 8, ColorMode::kAnsi16},
      {"tmux", "", 8, ColorMode::kAnsi16},
      {"rxvt", "rxvt-xpm", 8, ColorMode::kAnsi16},  // any COLORTERM
      {"linux", "truecolor", 8, ColorMode::kAnsi16},
      // Only the families named, by their whole first word.
      {"linux", "", 8, ColorMode::kAnsi8},
      {"rxvt", "", 8, ColorMode::kAnsi8},
      {"ansi", "", 8, ColorMode::kAnsi8},
      {"xtermish", "", 8, ColorMode::kAnsi8},
      {"Eterm", "", 8, ColorMode::kAnsi8},
      // Without colours.
      {"xterm-mono", "", 0, ColorMode::kMono},
      {"screen", "truecolor", 2, ColorMode::kMono},
      {"vt100", "", 0, ColorMode::kMono},
      {"dumb", "truecolor", 256, ColorMode::kMono},
      {"", "", 256, ColorMode::kMono},
  };
  for (const C& c : table) {
    EXPECT_EQ(DetectColorMode(c.term, c.colorterm, c.colors), c.mode)
        << c.term << " COLORTERM=" << c.colorterm << " colors " << c.colors;
  }
}

// DOS keeps blue in bit 0 and red in bit 2, ANSI the reverse, while green and the bright bit stay
// put. So 6 (binary 110) becomes 3 (011), and 12 (1100) becomes 9 (1001).
TEST(ColorMode, DosColoursBecomeAnsiWithRedAndBlueSwapped) {
  struct M {
    int dos, ansi;
  } table[] = {{0, 0}, {1, 4}, {2, 2},  {3, 6},  {4, 1},   {5, 5},  {6, 3},
               {7, 7}, {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
  for (const M& m : table) {
    EXPECT_EQ(MapDosColor(ColorMode::kAnsi16, m.dos).index, m.ansi) << m.dos;
    EXPECT_FALSE(MapDosColor(ColorMode::kAnsi16, m.dos).bold);
    TermColor eight = MapDosColor(ColorMode::kAnsi8, m.dos);
    // With eight colours the bright bit moves out of the index into bold: DOS 9 is ANSI 12, sent
    // as index 4 with bold.
    EXPECT_EQ(eight.index, m.ansi & 7) << m.dos;
    EXPECT_EQ(eight.bold, m.dos >= 8) << m.dos;
  }
  // In direct mode the index is the colour itself as 0xRRGGBB, so no red and blue swap applies.
  EXPECT_EQ(MapDosColor(ColorMode::kDirect, 6).index, 0xAA5500);  // VGA brown
  EXPECT_EQ(MapDosColor(ColorMode::kDirect, 9).index, 0x5555FF);
  EXPECT_EQ(MapDosColor(ColorMode::kPalette256, 6).index, 130);
  // Black is 16, the first entry of the xterm colour cube, and not 0, which terminal themes may
  // recolour.
  EXPECT_EQ(MapDosColor(ColorMode::kPalette256, 0).index, 16);
}

}  // namespace
}  // namespace stackard
