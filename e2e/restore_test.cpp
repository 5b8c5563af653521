// However the program ends, the terminal is as it was before the start: tty
// modes, the main screen, the cursor shown. Read from the pseudo-terminal
// itself, with no shell in between to repair it.

#include <pty.h>
#include <sys/resource.h>

#include "session.h"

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
