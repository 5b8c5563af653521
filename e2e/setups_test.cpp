// The program on the terminals collectors use, as the emulator shows it and
// by the bytes it sends: terminal types, 80 x 24, colours, cursor, keys.
#include <cstdio>
#include <sstream>

#include "session.h"
#include "support/form_keys.h"
#include "support/test_app.h"

namespace {

using namespace e2e;
using stackard::testing::FileOf;
using stackard::testing::MakeCard;
using stackard::testing::RowsBefore;
using stackard::testing::RowsFrom;

constexpr const char* kF4 = "\x1bOS";

std::string TwoCards() {
  return FileOf({MakeCard({.player = "Aaron, Hank", .team = "Atlanta Braves"}),
                 MakeCard({.year = "1991", .player = "Maddux, Greg", .team = "Chicago Cubs"})});
}

// What differs between a run on 24 rows and the same run on 25: rows 1-23
// alike, the 25-row terminal's row 25 on the 24-row terminal's row 24, the
// cursor along with them.
std::vector<std::string> ShortDifferences(const Session& s24, const Session& s25) {
  std::vector<std::string> out;
  for (int r = 1; r <= 25; ++r) {
    if (r == 24) continue;
    int r24 = r == 25 ? 24 : r;
    for (int c = 1; c <= 80; ++c) {
      if (!(s24.Cell(r24, c) == s25.Cell(r, c))) {
        out.push_back("row " + std::to_string(r) + " col " + std::to_string(c) + ": " +
                      Utf8(s24.Cell(r24, c).ch) + " for " + Utf8(s25.Cell(r, c).ch));
      }
    }
  }
  if (s24.CursorVisible() != s25.CursorVisible()) out.push_back("cursor visibility");
  if (s25.CursorVisible()) {
    auto [row, col] = s25.CursorPos();
    auto want = std::pair{row == 25 ? 24 : row, col};
    if (s24.CursorPos() != want) {
      out.push_back("cursor at " + std::to_string(s24.CursorPos().first) + "," +
                    std::to_string(s24.CursorPos().second));
    }
    if (s24.CursorShape() != s25.CursorShape()) out.push_back("cursor shape");
  }
  return out;
}

// Both runs settled (the same for 100 ms) and agreeing; the differences else.
std::vector<std::string> SettleBoth(Session& s24, Session& s25) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + kPatience;
  std::optional<Clock::time_point> since;
  while (Clock::now() < give_up) {
    if (!ShortDifferences(s24, s25).empty()) {
      since.reset();
    } else if (!since) {
      since = Clock::now();
    } else if (Clock::now() - *since >= std::chrono::milliseconds(100)) {
      break;
    }
    s24.Pump(10);
    s25.Pump(10);
  }
  return ShortDifferences(s24, s25);
}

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
    EXPECT_EQ(c.title.fg, Ansi(stackard::kYellow));  // yellow, not brown made bold
    EXPECT_FALSE(c.title.bold);
    EXPECT_EQ(c.name.fg, Ansi(stackard::kLightMagenta));
    EXPECT_FALSE(c.name.bold);
    EXPECT_EQ(c.version.fg, Ansi(stackard::kMagenta));
    // The descriptions looked at aside are let go again: a clean end.
    ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText(10, 30, "Add item to inventory"));
    s.Type(kDown);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(14, 30).bg == Ansi(stackard::kLightGray); }));
    s.Type(kEnter);
    ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
    s.Type("y");
    EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
    // The stand-in can reset the palette; the user's own is left alone.
    EXPECT_EQ(s.Output().find("\x1b]104"), std::string::npos);
    EXPECT_EQ(s.Output().find("\x1b]4;"), std::string::npos);
  }
}

TEST(Setups, EightColourTerminalsOfOtherFamiliesMakeBrightColoursBold) {
  Session s(80, 25, {{"TERM", "linux"}});
  ASSERT_TRUE(s.WaitForText(1, 35, "Title Page"));
  TitleColours c = ReadTitleColours(s);
  EXPECT_EQ(c.title.fg, Ansi(stackard::kBrown));
  EXPECT_TRUE(c.title.bold);
  EXPECT_EQ(c.version.fg, Ansi(stackard::kMagenta));
  EXPECT_FALSE(c.version.bold);
}

TEST(Setups, ColortermSetMeansSixteenColours) {
  Session s(80, 25, {{"TERM", "rxvt"}, {"COLORTERM", "rxvt-xpm"}});
  ASSERT_TRUE(s.WaitForText(1, 35, "Title Page"));
  TitleColours c = ReadTitleColours(s);
  EXPECT_EQ(c.title.fg, Ansi(stackard::kYellow));
  EXPECT_FALSE(c.title.bold);
}

// Title page, menus, the browser, the modify screen's field on the message
// line with its insert-mode cursor, the help over it: on 80 x 24 every
// screen is the 80 x 25 one without the title bar's lower rule.
TEST(Setups, EightyByTwentyFourShowsEveryScreenWithoutTheLowerRule) {
  const std::map<std::string, std::string> files = {{"Stackard.Dat", TwoCards()}};
  Session s24(80, 24, {}, {}, files);
  Session s25(80, 25, {}, {}, files);
  ASSERT_TRUE(s24.WaitForText(24, 2, " F1  Manual"));
  EXPECT_EQ(s24.Text(23, 1, 80), s25.Text(23, 1, 80));
  const std::vector<std::string> keys = {"x",    kEnter, kEnter, kEnter, kF4, kDown,
                                         kEnter, kIns,   "9",    kF1,    kEsc};
  for (std::size_t n = 0; n <= keys.size(); ++n) {
    if (n > 0) {
      s24.Type(keys[n - 1]);
      s25.Type(keys[n - 1]);
    }
    std::vector<std::string> diff = SettleBoth(s24, s25);
    if (!diff.empty()) {
      std::ostringstream msg;
      msg << diff.size() << " differences after " << n << " keys";
      for (std::size_t i = 0; i < std::min<std::size_t>(diff.size(), 20); ++i)
        msg << "\n  " << diff[i];
      FAIL() << msg.str();
    }
    if (n > 0 && keys[n - 1] == "9") {
      // The modify field's cursor stands on the terminal's last row.
      EXPECT_TRUE(s24.CursorVisible());
      EXPECT_EQ(s24.CursorPos(), (std::pair{24, 5}));
      EXPECT_EQ(s24.Text(24, 4, 8), "9    ");
    }
  }
}

TEST(Setups, TwentyFourRowsWiderAndResizedBetween) {
  Session s(100, 24);
  ASSERT_TRUE(s.WaitForText(24, 12, " F1  Manual"));
  EXPECT_TRUE(s.WaitForText(1, 12, "Stackard v" STACKARD_VERSION));
  EXPECT_TRUE(s.WaitForText(2, 12, "═══"));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(1, 46, "Main Menu"));
  ASSERT_TRUE(s.WaitForText(24, 12, " F1  Help"));
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitForText(25, 2, " F1  Help"));
  EXPECT_TRUE(s.WaitForText(24, 2, "═══"));
  s.Resize(80, 24);
  ASSERT_TRUE(s.WaitForText(24, 2, " F1  Help"));
  EXPECT_TRUE(s.WaitForText(23, 2, std::string(20, ' ')));
  s.Resize(80, 23);
  ASSERT_TRUE(s.WaitForText(1, 1, "Please make this terminal at least 80 x 24"));
  s.Resize(79, 24);
  ASSERT_TRUE(s.WaitForText(1, 1, "Please make this terminal at least 80 x 24"));
  s.Resize(80, 24);
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += "\\e";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The add form's first field, the cursor in it.
void OpenAddForm(Session& s) {
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(10, 30, "Add item to inventory"));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.CursorPos() == std::pair{4, 17}; }));
  s.Pump(150);
}

// Whether the program sends `bytes` after the first `from` bytes it wrote.
bool OutputHas(Session& s, std::size_t from, const std::string& bytes) {
  return s.WaitUntil([&] { return s.Output().find(bytes, from) != std::string::npos; });
}

// Insert mode looks different from overwrite mode on every terminal: the
// cursor shape where the description has it, else the very visible cursor,
// else a blinking reversed cell in place of the cursor.
TEST(Setups, InsertModeCursorIsSentAsEachTerminalTypeCanShowIt) {
  struct C {
    const char* term;
    const char* insert;     // sent at Ins
    const char* overwrite;  // sent at Ins again
  } table[] = {
      {"xterm", "\x1b[1 q", "\x1b[3 q"},
      {"tmux-256color", "\x1b[1 q", "\x1b[3 q"},
      {"screen", "\x1b[34l", "\x1b[34h\x1b[?25h"},
      {"linux", "\x1b[?25h\x1b[?8c", "\x1b[?25h\x1b[?0c"},
      {"rxvt-unicode", "\x1b[?12;25h", "\x1b[?12l\x1b[?25h"},
  };
  for (const C& c : table) {
    SCOPED_TRACE(c.term);
    Session s(80, 25, {{"TERM", c.term}});
    OpenAddForm(s);
    std::size_t from = s.Output().size();
    s.Type(kIns);
    EXPECT_TRUE(OutputHas(s, from, c.insert)) << Escaped(s.Output().substr(from));
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.Cell(4, 17).reverse);
    from = s.Output().size();
    s.Type(kIns);
    EXPECT_TRUE(OutputHas(s, from, c.overwrite)) << Escaped(s.Output().substr(from));
  }
}

TEST(Setups, WithoutAnyCursorControlInsertModeShowsABlinkingReversedCell) {
  // vt100 has no colours: its field is drawn reversed, the stand-in not.
  for (const char* term : {"rxvt", "Eterm", "vt100"}) {
    SCOPED_TRACE(term);
    const bool hides_cursor = std::string(term) != "vt100";
    Session s(80, 25, {{"TERM", term}});
    OpenAddForm(s);
    const CellView field = s.Cell(4, 17);
    EXPECT_EQ(s.Cell(4, 18), field);
    s.Type(kIns);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(4, 17).reverse != field.reverse; }))
        << Escaped(s.Output());
    EXPECT_TRUE(s.Cell(4, 17).blink);
    EXPECT_EQ(s.Cell(4, 18), field);
    // Where the terminal can hide its own cursor, only the stand-in shows.
    EXPECT_EQ(s.CursorVisible(), !hides_cursor);
    // Typing moves it along with the cursor.
    s.Type("7");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(4, 18).reverse != field.reverse; }));
    EXPECT_EQ(s.Cell(4, 17).reverse, field.reverse);
    EXPECT_EQ(s.Cell(4, 17).ch, U'7');
    s.Type(kIns);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(4, 18) == field; }));
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorPos(), (std::pair{4, 18}));
  }
}

// Types a key that changes the screen and waits until the program has drawn
// its answer and waits again: screens throw away keys typed while they draw.
void Press(Session& s, const std::string& key) {
  const std::size_t before = s.Output().size();
  s.Type(key);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().size() > before; }));
  std::size_t seen;
  do {
    seen = s.Output().size();
    s.Pump(100);
  } while (s.Output().size() != seen);
}

void ToMainMenu(Session& s) {
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  ASSERT_TRUE(s.WaitForText(14, 30, "Quit program..."));
}

TEST(Setups, ShiftF1AsTheLinuxConsoleAndRxvtSendItOpensTheHelp) {
  struct C {
    const char* term;
    const char* shift_f1;
  } table[] = {
      {"linux", "\x1b[25~"},
      {"rxvt-unicode", "\x1b[23~"},
      {"rxvt", "\x1b[23~"},
      {"xterm", "\x1b[1;2P"},
  };
  for (const C& c : table) {
    SCOPED_TRACE(c.term);
    Session s(80, 25, {{"TERM", c.term}});
    ToMainMenu(s);
    s.Type(c.shift_f1);
    ASSERT_TRUE(s.WaitForText(4, 12, "Help Screen "));
    s.Type(kEsc);
    ASSERT_TRUE(s.WaitUntil([&] { return !s.Shows("Help Screen "); }));
    EXPECT_TRUE(s.WaitForText(14, 30, "Quit program..."));
  }
}

// Typed in UTF-8 into the add form: the accented letter is stored as its
// code page 437 byte, the euro sign (which 437 lacks) refused, not smuggled in.
TEST(Setups, NamesTypedWithAccentsAreStoredInCodePage437) {
  Session s(80, 25);
  ToMainMenu(s);
  Press(s, kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.CursorPos() == std::pair{4, 17}; }));
  const std::vector<std::string> rows = {
      "1990",
      "Topps" + Utf8(0x20AC),
      "",
      "12",
      "",
      "Pe" + Utf8(0xF1) + "a, Tony",
      "",
      "",
      "R" + Utf8(0xE9) + "n" + Utf8(0xE9) + " " + Utf8(0xA3) + Utf8(0xBD),
      ""};
  for (const std::string& r : rows) {
    // Key by key, as a person types.
    std::size_t i = 0;
    while (i < r.size()) {
      std::size_t n = 1;
      while (i + n < r.size() && (static_cast<unsigned char>(r[i + n]) & 0xC0) == 0x80) ++n;
      s.Type(r.substr(i, n));
      s.Pump(5);
      i += n;
    }
    Press(s, kEnter);
  }
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  Press(s, kDown);
  Press(s, kEnter);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  s.Type("y");
  ASSERT_EQ(s.WaitExit(), std::optional<int>(0));
  std::ifstream in(s.Dir() / "Stackard.Dat", std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(data.size(), 300u);
  EXPECT_NE(data.find("Pe\xA4"
                      "a, Tony"),
            std::string::npos);
  EXPECT_NE(data.find("R\x82n\x82 \x9C\xAB"), std::string::npos);
  EXPECT_NE(data.find("Topps "), std::string::npos);
  EXPECT_EQ(data.find("Topps\x00", 0, 6), std::string::npos);
}

// "peña" typed in the search finds the card stored as "PEÑA".
TEST(Setups, SearchingForASmallAccentedNameFindsItInCapitals) {
  const std::map<std::string, std::string> files = {
      {"Stackard.Dat", FileOf({MakeCard({.player = "Smith, John"}),
                               MakeCard({.player = "PE\xA5"
                                                   "A, TONY"}),
                               MakeCard({.player = "Pena, Carlos"})})}};
  Session s(80, 25, {}, {}, files);
  ToMainMenu(s);
  Press(s, kEnter);  // See current inventory
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Certain items"); }));
  Press(s, kDown);
  Press(s, kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.CursorPos().first == 9 && s.CursorVisible(); }));
  for (int i = 0; i < RowsBefore(stackard::Field::kPlayerName); ++i) Press(s, kEnter);
  s.Type("pe");
  s.Type(Utf8(0xF1));
  s.Type("a");
  for (int i = 0; i < RowsFrom(stackard::Field::kPlayerName); ++i) Press(s, kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("PE" + Utf8(0xD1) + "A, TONY"); }));
  EXPECT_FALSE(s.Shows("Pena, Carlos"));
  EXPECT_FALSE(s.Shows("Smith, John"));
}

}  // namespace
