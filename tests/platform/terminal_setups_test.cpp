// How the program meets the terminals collectors use: the description drawn
// through, per terminal type (the colour mode each gets is in cp437_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/color_mode.h"
#include "platform/key_decoder.h"
#include "platform/paste_mode.h"
#include "platform/screen_fit.h"
#include "platform/terminfo_probe.h"
#include "support/test_helpers.h"

namespace stackard {

namespace {

TEST(TerminalColours, BrightSiblingsKeepTheVariantSuffixLast) {
  EXPECT_EQ(BrightSiblings("xterm"), (std::vector<std::string>{"xterm-16color", "xterm-256color"}));
  EXPECT_EQ(BrightSiblings("screen-bce"),
            (std::vector<std::string>{"screen-bce-16color", "screen-16color-bce",
                                      "screen-bce-256color", "screen-256color-bce"}));
  EXPECT_TRUE(BrightSiblings("").empty());
}

// The installed descriptions: the stand-in is the same terminal with more
// colours, and none is taken where the terminal cannot be trusted with it.
TEST(TerminalColours, TheStandInDescriptionDiffersOnlyInColours) {
  // The 256-colour siblings come with every ncurses; the 16-colour ones with
  // the extra descriptions, and are tried first.
  auto one_of = [](const std::optional<std::string>& got, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      if (got == n) return true;
    }
    return false;
  };
  EXPECT_TRUE(one_of(BrightDescription("xterm", ""), {"xterm-16color", "xterm-256color"}));
  EXPECT_TRUE(one_of(BrightDescription("screen", ""), {"screen-16color", "screen-256color"}));
  EXPECT_EQ(BrightDescription("tmux", ""), "tmux-256color");
  EXPECT_TRUE(
      one_of(BrightDescription("screen-bce", ""), {"screen-16color-bce", "screen-256color-bce"}));
  EXPECT_EQ(BrightDescription("rxvt", "rxvt-xpm"), "rxvt-16color");
  // Sixteen or more described already, or not a family known to show them.
  EXPECT_EQ(BrightDescription("xterm-256color", ""), std::nullopt);
  EXPECT_EQ(BrightDescription("linux", ""), std::nullopt);
  EXPECT_EQ(BrightDescription("rxvt", ""), std::nullopt);
  // xterm-256color is another terminal's description than xterm-color's
  // (other keys, other strings): no stand-in.
  EXPECT_EQ(BrightDescription("xterm-color", ""), std::nullopt);
  EXPECT_EQ(BrightDescription("no-such-terminal", "truecolor"), std::nullopt);
  EXPECT_EQ(BrightDescription("", ""), std::nullopt);
}

TEST(TerminalSize, TwentyFourRowsLeaveOutOnlyTheLowerRule) {
  struct C {
    int lines, cols;
    bool fits, short_by_one;
    int top, left;
  } table[] = {
      {25, 80, true, false, 0, 0},   {24, 80, true, true, 0, 0},   {24, 100, true, true, 0, 10},
      {30, 100, true, false, 2, 10}, {26, 81, true, false, 0, 0},  {23, 80, false, false, 0, 0},
      {25, 79, false, false, 0, 0},  {24, 79, false, false, 0, 0}, {0, 0, false, false, 0, 0},
  };
  for (const C& c : table) {
    ScreenFit f = FitScreen(c.lines, c.cols);
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.lines));
    EXPECT_EQ(f.fits, c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(f.short_by_one, c.short_by_one);
    EXPECT_EQ(f.top, c.top);
    EXPECT_EQ(f.left, c.left);
  }
  ScreenFit f24 = FitScreen(24, 80);
  EXPECT_EQ(f24.TermRow(1), 0);
  EXPECT_EQ(f24.TermRow(23), 22);
  EXPECT_EQ(f24.TermRow(24), -1);
  EXPECT_EQ(f24.TermRow(25), 23);
  EXPECT_EQ(f24.CursorTermRow(25), 23);
  EXPECT_EQ(f24.CursorTermRow(24), 23);
  EXPECT_EQ(f24.CursorTermRow(5), 4);
  ScreenFit f30 = FitScreen(30, 80);
  EXPECT_EQ(f30.TermRow(24), 25);
  EXPECT_EQ(f30.TermRow(25), 26);
  EXPECT_EQ(f30.CursorTermRow(24), 25);
}

std::vector<RawKey> DecodeOn(const char* term, const std::string& bytes) {
  return testing::DecodeKeys(bytes, {.extra = FamilyKeys(term)});
}

TEST(TerminalKeys, ShiftF1AsTheLinuxConsoleAndRxvtSendItIsShiftF1) {
  constexpr std::uint8_t S = kModShift;
  constexpr std::uint8_t kF11 = 133;
  struct C {
    const char* term;
    std::string bytes;
    std::vector<RawKey> keys;
  } table[] = {
      {"linux", "\x1b[25~", {key::kF1.With(S)}},
      {"linux", "\x1b[26~\x1b[28~", {key::kF2.With(S), key::kF3.With(S)}},
      {"linux", "\x1b[34~", {key::kF8.With(S)}},
      {"linux", "\x1b[23~", {ExtKey(kF11)}},  // F11 itself
      {"linux", "\x1b[[A\x1b[11~", {key::kF1, key::kF1}},
      {"rxvt", "\x1b[23~", {key::kF1.With(S)}},
      {"rxvt-unicode", "\x1b[23~", {key::kF1.With(S)}},
      {"rxvt-unicode-256color", "\x1b[24~", {key::kF2.With(S)}},
      {"rxvt-unicode", "\x1b[25~\x1b[34~", {key::kF3.With(S), key::kF10.With(S)}},
      {"rxvt-unicode", "\x1b[11~", {key::kF1}},
      {"rxvt-unicode", "\x1b[11^", {key::kF1.With(kModCtrl)}},
      {"rxvt-unicode", "\x1b[23$", {ExtKey(kF11, S)}},
      {"rxvt-unicode", "\x1b[7$\x1b[2$", {key::kHome.With(S), key::kIns.With(S)}},
      {"Eterm", "\x1b[23~", {key::kF1.With(S)}},
      // Elsewhere the numbers keep their usual meaning, and a key after one
      // is not lost.
      {"xterm", "\x1b[23~", {ExtKey(kF11)}},
      {"xterm", "\x1b[1;2P", {key::kF1.With(S)}},
      {"xterm", "\x1b[25~x", {CharKey('x')}},
      {"linux", "\x1b[25~x", {key::kF1.With(S), CharKey('x')}},
      {"screen.linux", "\x1b[25~", {key::kF1.With(S)}},
  };
  for (const C& c : table) {
    EXPECT_EQ(DecodeOn(c.term, c.bytes), c.keys) << c.term << " " << c.bytes.substr(1);
  }
  EXPECT_TRUE(FamilyKeys("xterm-256color").empty());
  EXPECT_TRUE(FamilyKeys("").empty());
}

// Bracketed paste per terminal type: the description's own strings where it
// names them, xterm's where the terminal is known to take them, else none.
TEST(TerminalPaste, ThePasteModeOfEachTerminal) {
  const std::string on = "\x1b[?2004h", off = "\x1b[?2004l";
  const PasteCaps named{"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};
  const PasteCaps other{"\x1b[?9h", "\x1b[?9l", "\x1b[P<", "\x1b[P>"};
  struct C {
    const char* term;
    PasteCaps caps;
    std::optional<std::string> on;
  } table[] = {
      {"xterm-256color", named, on},
      {"tmux-256color", named, on},
      {"alacritty", named, on},  // not known here, but its description names them
      {"screen", {}, on},
      {"screen.xterm-256color", {}, on},
      {"xterm-kitty", {}, on},
      {"kitty", {}, on},
      {"vte-256color", {}, on},
      {"gnome-256color", {}, on},
      {"linux", {}, std::nullopt},
      {"rxvt-unicode-256color", {}, std::nullopt},
      {"dumb", {}, std::nullopt},
      {"", {}, std::nullopt},
      {"xterm", other, "\x1b[?9h"},
  };
  for (const C& c : table) {
    SCOPED_TRACE(c.term);
    std::optional<PasteMode> m = PasteModeFor(c.term, c.caps);
    ASSERT_EQ(m.has_value(), c.on.has_value());
    if (!m) continue;
    EXPECT_EQ(m->on, *c.on);
    const bool own = c.caps.on != nullptr;
    EXPECT_EQ(m->off, own ? c.caps.off : off);
    EXPECT_EQ(m->start, own ? c.caps.start : "\x1b[200~");
    EXPECT_EQ(m->end, own ? c.caps.end : "\x1b[201~");
  }
}

}  // namespace
}  // namespace stackard
