// Data files the real program refuses before it takes the screen over: the
// reason on the terminal, a failing status, the terminal never switched.
#include "session.h"

namespace {

using namespace e2e;

// Runs the program after `setup` (shell commands in its directory).
std::vector<std::string> ShellThenProgram(const std::string& setup) {
  return {"sh", "-c", setup + " && exec " + STACKARD_BINARY};
}

TEST(FileSafetyEndToEnd, RefusedDataFilesEndTheRunBeforeTheScreenIsTaken) {
  struct Case {
    const char* what;
    std::string setup;
    std::vector<std::string> shown;  // pieces of the message, each within a row
  };
  const Case cases[] = {
      {"a dangling link", "ln -s gone.dat Stackard.Dat",
       {"stackard: the inventory file \"Stackard.Dat\" is a link to \"gone.dat\"",
        "No such file or directory"}},
      {"a hard link", "printf x > other.dat && ln other.dat Stackard.Dat",
       {"stackard: the inventory file \"Stackard.Dat\" has 2 names (hard links)"}},
      {"a FIFO", "mkfifo Stackard.Dat",
       {"stackard: the inventory file \"Stackard.Dat\" is not a regular file"}},
  };
  for (const Case& c : cases) {
    Session s(80, 25, {}, ShellThenProgram(c.setup));
    EXPECT_EQ(s.WaitExit(), std::optional<int>(1)) << c.what;
    s.Pump(50);
    for (const std::string& piece : c.shown) EXPECT_TRUE(s.Shows(piece)) << c.what << ": " << piece;
    EXPECT_FALSE(s.AltScreen()) << c.what;
    EXPECT_FALSE(fs::exists(s.Dir() / "gone.dat")) << c.what;
  }
}

// A directory the program may not read cannot be locked: it says so, and
// does not blame another Stackard.
TEST(FileSafetyEndToEnd, AnUnreadableDirectoryIsReportedAsSuch) {
  // As root, the program runs as nobody in a root-owned directory it may
  // enter but not read; otherwise in its own directory made unreadable.
  std::vector<std::string> command =
      geteuid() == 0
          ? std::vector<std::string>{"sh", "-c",
                                     std::string("mkdir -m 0711 locked && cd locked && exec "
                                                 "setpriv --reuid=65534 --regid=65534 "
                                                 "--clear-groups ") +
                                         STACKARD_BINARY}
          : ShellThenProgram("mkdir locked && chmod 0311 locked && cd locked");
  Session s(80, 25, {}, command);
  EXPECT_EQ(s.WaitExit(), std::optional<int>(1));
  s.Pump(50);
  EXPECT_TRUE(s.Shows("stackard: cannot lock this directory: Permission denied"));
  EXPECT_FALSE(s.Shows("another Stackard"));
  EXPECT_FALSE(s.AltScreen());
  fs::permissions(s.Dir() / "locked", fs::perms::owner_all, fs::perm_options::add);
}

// One data file reached from two directories through a link: the lock is on
// the directory that really holds it, so the second program is refused.
TEST(FileSafetyEndToEnd, TheSameFileThroughALinkIsNotWorkedOnTwice) {
  Session first(80, 25);
  ASSERT_TRUE(first.WaitForText(20, 33, "Press any key..."));
  const fs::path real = fs::canonical(first.Dir());
  Session second(80, 25, {},
                 ShellThenProgram("ln -s '" + (real / "Stackard.Dat").string() + "' Stackard.Dat"));
  EXPECT_EQ(second.WaitExit(), std::optional<int>(1));
  second.Pump(50);
  EXPECT_TRUE(second.Shows("stackard: another Stackard is already working in"));
  EXPECT_FALSE(second.AltScreen());
  EXPECT_TRUE(fs::is_symlink(second.Dir() / "Stackard.Dat"));
}

}  // namespace
