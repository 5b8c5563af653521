// However the program ends, the terminal is as it was before the start: tty
// modes, the main screen, the cursor shown. Read from the pseudo-terminal
// itself, with no shell in between to repair it.

#include <pty.h>
#include <sys/resource.h>

#include "session.h"
#include "support/cards.h"

namespace {

using namespace e2e;

// A fresh pseudo-terminal's modes: what the program started with.
termios FreshModes() {
  int master = -1, slave = -1;
  termios t{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(master, &t);
    close(master);
    close(slave);
  }
  return t;
}

void ToMainMenu(Session& s) {
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
}

void ExpectGivenBack(Session& s) {
  termios want = FreshModes(), got = s.Modes();
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_cc[VMIN], want.c_cc[VMIN]);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  // Keypad transmit mode is never switched on, so never left on.
  EXPECT_EQ(s.Output().find("\x1b[?1h"), std::string::npos);
  // Bracketed paste was on while the program ran, and is off again.
  EXPECT_NE(s.Output().find(kPasteOn), std::string::npos);
  EXPECT_FALSE(s.PasteMode());
}

TEST(Restore, QuitAndStopSignalsGiveTheTerminalBack) {
  struct Case {
    const char* name;
    int sig;  // 0: quit from the menu
  };
  const Case cases[] = {{"quit", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(80, 25);
    ToMainMenu(s);
    EXPECT_TRUE(s.PasteMode());
    if (c.sig == 0) {
      s.Type(kDown);  // from adding, the highlight moves to Quit
      ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(14, 30).bg == Ansi(stackard::kLightGray); }));
      s.Type(kEnter);
      ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
      s.Type("y");
      EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
    } else {
      s.Signal(c.sig);
      EXPECT_EQ(s.WaitSignal(), std::optional<int>(c.sig));
    }
    ExpectGivenBack(s);
  }
}

// A fatal error after the screen was taken: a scratch file in the way of a
// deletion. The run ends with the reason, the terminal given back.
TEST(Restore, AFatalErrorGivesTheTerminalBack) {
  Session s(80, 25, {}, {},
            {{"Stackard.Dat", stackard::testing::FileOf({stackard::testing::MakeCard({}),
                                                         stackard::testing::MakeCard({})})}});
  fs::create_directory(s.Dir() / "Temp.Dat");
  ToMainMenu(s);
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("All items"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Sort by:"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitForText(1, 68, "   1 of    2"));
  s.Type(kF8);
  ASSERT_TRUE(s.WaitForText(25, 10, "Are you sure you want to delete this item?"));
  // A key struck during the warning beeps is not the answer: wait them out.
  s.PumpFor(1300);
  EXPECT_TRUE(s.PasteMode());
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), std::optional<int>(1));
  EXPECT_TRUE(s.Shows("stackard: the scratch file \"Temp.Dat\" is not a regular file"));
  ExpectGivenBack(s);
}

// Ctrl+Z gives the terminal back with the paste mode off; the program
// takes it again with the mode on when it runs again.
TEST(Restore, SuspendedThePasteModeIsOffAndOnAgainWhenContinued) {
  Session s(80, 25);
  ToMainMenu(s);
  ASSERT_TRUE(s.PasteMode());
  const std::size_t before = s.Output().size();
  s.Type("\x1a");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find(kPasteOff, before) != std::string::npos; }));
  s.Signal(SIGCONT);  // where the stop took (no shell here may leave it to the kernel)
  ASSERT_TRUE(s.WaitUntil([&] { return s.PasteMode() && s.AltScreen(); }));
  const std::size_t off = s.Output().find(kPasteOff, before);
  EXPECT_NE(s.Output().find(kPasteOn, off), std::string::npos);
  EXPECT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitSignal(), std::optional<int>(SIGTERM));
  ExpectGivenBack(s);
}

// The mode by the terminal's type: its description's strings where it names
// them, xterm's where it is known to take them, none where it is not.
TEST(Restore, ThePasteModeByTheTerminalsType) {
  struct Case {
    const char* term;
    bool paste_mode;
  };
  for (const Case& c : {Case{"xterm-256color", true}, Case{"tmux-256color", true},
                        Case{"screen-256color", true}, Case{"linux", false},
                        // Not known here: the mode only from its description.
                        Case{"alacritty", true}}) {
    SCOPED_TRACE(c.term);
    Session s(80, 25, {{"TERM", c.term}});
    ToMainMenu(s);
    EXPECT_EQ(s.PasteMode(), c.paste_mode);
    s.Signal(SIGTERM);
    EXPECT_EQ(s.WaitSignal(), std::optional<int>(SIGTERM));
    EXPECT_FALSE(s.PasteMode());
    EXPECT_EQ(s.Output().find("?2004") != std::string::npos, c.paste_mode);
  }
}

TEST(Restore, CrashSignalsGiveTheTerminalBackAndStillEndByTheSignal) {
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);  // inherited: no core files from these runs
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                  SIGUSR2, SIGXCPU}) {
    SCOPED_TRACE(strsignal(sig));
    Session s(80, 25);
    ToMainMenu(s);
    s.Signal(sig);
    EXPECT_EQ(s.WaitSignal(), std::optional<int>(sig));
    ExpectGivenBack(s);
  }
}

}  // namespace
