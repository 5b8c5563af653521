// The real program in a pseudo-terminal: start-up, screens, signals, resizing,
// terminals without colours or Unicode.
#include "session.h"

namespace {

using namespace e2e;

// A frame reaches the emulator in pieces: wait for the colours, then check.
void ExpectColours(Session& s, int row, int col, int len, int fg, int bg) {
  s.WaitUntil([&] {
    for (int c = col; c < col + len; ++c) {
      CellView v = s.Cell(row, c);
      if (v.fg != Ansi(fg) || v.bg != Ansi(bg)) return false;
    }
    return true;
  });
  for (int c = col; c < col + len; ++c) {
    CellView v = s.Cell(row, c);
    EXPECT_EQ(v.fg, Ansi(fg)) << "row " << row << " col " << c;
    EXPECT_EQ(v.bg, Ansi(bg)) << "row " << row << " col " << c;
  }
}

void GoToMainMenu(Session& s, int dy = 0, int dx = 0) {
  ASSERT_TRUE(s.WaitForText(20 + dy, 33 + dx, "Press any key..."));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(1 + dy, 36 + dx, "Main Menu"));
  ASSERT_TRUE(s.WaitForText(10 + dy, 30 + dx, "Add item to inventory"));
  ASSERT_TRUE(s.WaitForText(14 + dy, 30 + dx, "Quit program..."));
  ASSERT_TRUE(s.WaitForText(25 + dy, 2 + dx, " F1  Help"));
}

TEST(EndToEnd, TitlePageThenMainMenuWithHelpAndQuit) {
  Session s(80, 25);
  ASSERT_TRUE(s.WaitForText(1, 2, "Stackard v" STACKARD_VERSION));
  EXPECT_TRUE(s.WaitForText(1, 35, "Title Page"));
  EXPECT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  EXPECT_TRUE(s.AltScreen());
  ExpectColours(s, 1, 2, 8, 13, 0);    // "Stackard"
  ExpectColours(s, 1, 11, 5, 5, 0);    // the version
  ExpectColours(s, 1, 35, 10, 14, 0);  // the title
  EXPECT_TRUE(s.WaitForText(2, 2, "═══"));
  EXPECT_TRUE(s.WaitForText(5, 30, "╔"));
  EXPECT_TRUE(s.WaitForText(25, 2, " F1  Manual"));
  ExpectColours(s, 25, 2, 4, 0, 7);
  ExpectColours(s, 25, 6, 7, 6, 0);

  GoToMainMenu(s);
  // The inventory is empty, so adding is offered first.
  ExpectColours(s, 10, 30, 21, 0, 7);
  EXPECT_TRUE(s.WaitForText(8, 30, "See current inventory"));
  ExpectColours(s, 8, 30, 21, 6, 0);
  EXPECT_TRUE(fs::exists(s.Dir() / "Stackard.Dat"));

  std::vector<CellView> menu = s.Snapshot();
  s.Type(kF1);
  ASSERT_TRUE(s.WaitForText(4, 12, "Help Screen "));
  s.Type(kEsc);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Snapshot() == menu; }));

  s.Type(kDown);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(14, 30).bg == Ansi(stackard::kLightGray); }));
  EXPECT_TRUE(s.WaitForText(14, 30, "Quit program..."));
  ExpectColours(s, 10, 30, 21, 6, 0);
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  ExpectColours(s, 15, 46, 3, 12, 0);
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_FALSE(fs::exists(s.Dir() / "Stackard.Dat"));
}

TEST(EndToEnd, BiggerTerminalShowsTheScreenCentred) {
  Session s(100, 30);
  ASSERT_TRUE(s.WaitForText(3, 12, "Stackard v" STACKARD_VERSION));
  EXPECT_TRUE(s.WaitForText(7, 40, "╔"));
  EXPECT_TRUE(s.WaitForText(3, 1, std::string(11, ' ')));
  GoToMainMenu(s, 2, 10);
  ExpectColours(s, 12, 40, 21, 0, 7);
}

TEST(EndToEnd, ResizingNeverLosesTheScreen) {
  Session s(80, 25);
  GoToMainMenu(s);
  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitForText(1, 1, "Please make this terminal at least 80 x 24"));
  s.Resize(90, 27);
  ASSERT_TRUE(s.WaitForText(2, 41, "Main Menu"));
  EXPECT_TRUE(s.WaitForText(11, 35, "Add item to inventory"));
  ExpectColours(s, 11, 35, 21, 0, 7);
}

TEST(EndToEnd, WithoutUnicodeTheFramesAreStillDrawn) {
  Session s(80, 25, {{"LANG", "C"}});
  ASSERT_TRUE(s.WaitForText(1, 2, "Stackard v" STACKARD_VERSION));
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  for (auto [row, col] :
       {std::pair{5, 30}, {5, 50}, {16, 30}, {16, 50}, {5, 31}, {6, 30}, {2, 2}}) {
    std::uint32_t ch = s.Cell(row, col).ch;
    EXPECT_NE(ch, static_cast<std::uint32_t>(' ')) << row << "," << col;
    EXPECT_GE(ch, 0x2500u) << row << "," << col;  // a box-drawing glyph, not a letter
  }
  ExpectColours(s, 1, 2, 8, 13, 0);
}

// The terminal is given back, then the signal ends the program as its
// default would, so that the shell sees 128 + n.
TEST(EndToEnd, StopSignalsEndTheRunCleanlyAndAreReported) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Session s(80, 25);
    GoToMainMenu(s);
    s.Signal(sig);
    EXPECT_EQ(s.WaitSignal(), std::optional<int>(sig));
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
  }
}

// Terminals with no alternate screen: the program's last picture must not
// stay behind under the shell's prompt.
TEST(EndToEnd, WithoutAnAlternateScreenTheScreenIsClearedAtTheEnd) {
  for (const char* term : {"vt100", "linux"}) {
    Session s(80, 25, {{"TERM", term}});
    GoToMainMenu(s);
    s.Type(kDown);  // with no colours the highlight is reverse video
    ASSERT_TRUE(s.WaitUntil([&] {
      CellView v = s.Cell(14, 30);
      return v.reverse || v.bg == Ansi(stackard::kLightGray);
    })) << term;
    s.Type(kEnter);
    ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n")) << term;
    s.Type("y");
    EXPECT_EQ(s.WaitExit(), std::optional<int>(0)) << term;
    EXPECT_FALSE(s.Shows("Quit program...")) << term;
    EXPECT_FALSE(s.Shows("Main Menu")) << term;
  }
}

// Ctrl+Z in a job-control shell, then the shell's kill (which also sends
// SIGCONT): the program ends instead of stopping again for tty output, and the
// shell has a sane terminal.
TEST(EndToEnd, SuspendedThenKilledFromTheShellEndsCleanly) {
  Session s(80, 25, {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}},
            {"bash", "--norc", "--noprofile", "-i"});
  ASSERT_TRUE(s.WaitForText(1, 1, "$ "));
  s.Type(std::string(STACKARD_BINARY) + "\r");
  GoToMainMenu(s);
  s.Type("\x1a");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Stopped"); }));
  s.Type("kill %1; sleep 1; jobs\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Terminated"); }));  // the shell saw the signal
  s.Type("stty -a | grep -q -- -icanon && echo R\"\"AW || echo SA\"\"NE\r");
  EXPECT_TRUE(s.WaitUntil([&] { return s.Shows("SANE"); }));
  EXPECT_FALSE(s.Shows("tty output"));
}

TEST(EndToEnd, HangupEndsTheRunCleanly) {
  Session s(80, 25);
  GoToMainMenu(s);
  s.HangUp();
  EXPECT_EQ(s.WaitSignal(), std::optional<int>(SIGHUP));
}

// No sound device at all: the program starts, works and quits, and a refusal
// rings the terminal bell instead of buzzing.
TEST(EndToEnd, WorksWithNoSoundDevice) {
  stackard::testing::TempDir alsa("alsa");
  fs::path conf = alsa / "asound.conf";
  std::ofstream(conf) << "pcm.!default { type no_such_plugin }\n";
  {
    Session s(80, 25, {{"ALSA_CONFIG_PATH", conf.string()}});
    GoToMainMenu(s);
    s.Type(kUp);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(8, 30).bg == Ansi(stackard::kLightGray); }));
    s.Type(kEnter);
    ASSERT_TRUE(s.WaitForText(25, 2, "There are no items to see!     Press any key..."));
    EXPECT_TRUE(s.WaitUntil([&] { return s.Bells() == 1; }));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText(25, 2, " F1  Help"));

    // The refusal moved the highlight to adding. One card, every field left
    // as offered.
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(10, 30).bg == Ansi(stackard::kLightGray); }));
    s.Type(kEnter);
    ASSERT_TRUE(s.WaitForText(1, 28, "Add an Item to Inventory"));
    EXPECT_TRUE(s.WaitUntil([&] { return s.CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
    for (const char* prompt :
         {"Enter the year", "e.g.:  Topps", "e.g.:  Standard", "Enter the number of the card",
          "Enter the number of this", "Use a LastName", "Enter the team", "Enter the player's",
          "Enter any key words", "Enter any comments"}) {
      ASSERT_TRUE(s.WaitForText(25, 2, prompt)) << prompt;
      s.Type(kEnter);
    }
    ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
    s.Type(kDown);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(14, 30).bg == Ansi(stackard::kLightGray); }));
    s.Type(kEnter);
    ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
    s.Type("y");
    EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
    EXPECT_EQ(s.Bells(), 1);
    // The terminal's own shape again: libvterm resets the shape by itself
    // when the alternate screen goes, so the bytes sent are what tells.
    const std::string& out = s.Output();
    std::size_t shaped = out.rfind("\x1b[3 q");  // the underline of the entry form
    ASSERT_NE(shaped, std::string::npos);
    EXPECT_NE(out.find("\x1b[2 q", shaped), std::string::npos);
    EXPECT_EQ(fs::file_size(s.Dir() / "Stackard.Dat"), 300u);
  }
}

}  // namespace
