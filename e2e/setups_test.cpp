// The program on the terminals collectors use, as the emulator shows it and
// by the bytes it sends: terminal types, 80 x 24, colours, cursor, keys.
#include "session.h"

namespace {

using namespace e2e;

// The title page's "Stackard" (13), version (5) and title (14).
struct TitleColours {
  CellView name, version, title;
};

TitleColours ReadTitleColours(Session& s) {
  s.WaitUntil([&] { return s.Text(1, 35, 44) == "Title Page" && s.Cell(1, 44).fg != -1; });
  s.Pump(100);
  return {s.Cell(1, 2), s.Cell(1, 11), s.Cell(1, 35)};
}

TEST(Setups, EightColourXtermScreenAndTmuxShowBrightColoursNotBold) {
  for (const char* term : {"xterm", "screen", "tmux"}) {
    SCOPED_TRACE(term);
    Session s(80, 25, {{"TERM", term}});
    ASSERT_TRUE(s.WaitForText(1, 35, "Title Page"));
    TitleColours c = ReadTitleColours(s);
    EXPECT_EQ(c.title.fg, Ansi(14));  // yellow, not brown made bold
    EXPECT_FALSE(c.title.bold);
    EXPECT_EQ(c.name.fg, Ansi(13));
    EXPECT_FALSE(c.name.bold);
    EXPECT_EQ(c.version.fg, Ansi(5));
  }
}

TEST(Setups, EightColourTerminalsOfOtherFamiliesMakeBrightColoursBold) {
  Session s(80, 25, {{"TERM", "linux"}});
  ASSERT_TRUE(s.WaitForText(1, 35, "Title Page"));
  TitleColours c = ReadTitleColours(s);
  EXPECT_EQ(c.title.fg, Ansi(6));
  EXPECT_TRUE(c.title.bold);
  EXPECT_EQ(c.version.fg, Ansi(5));
  EXPECT_FALSE(c.version.bold);
}

TEST(Setups, ColortermSetMeansSixteenColours) {
  Session s(80, 25, {{"TERM", "rxvt"}, {"COLORTERM", "rxvt-xpm"}});
  ASSERT_TRUE(s.WaitForText(1, 35, "Title Page"));
  TitleColours c = ReadTitleColours(s);
  EXPECT_EQ(c.title.fg, Ansi(14));
  EXPECT_FALSE(c.title.bold);
}

}  // namespace
