// Data files the real program refuses before it takes the screen over: the
// reason on the terminal, a failing status, the terminal never switched.
#include "session.h"
#include "support/test_app.h"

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
      {"a dangling link",
       "ln -s gone.dat Stackard.Dat",
       {"stackard: the inventory file \"Stackard.Dat\" is a link to \"gone.dat\"",
        "No such file or directory"}},
      {"a hard link",
       "printf x > other.dat && ln other.dat Stackard.Dat",
       {"stackard: the inventory file \"Stackard.Dat\" has 2 names (hard links)"}},
      {"a FIFO",
       "mkfifo Stackard.Dat",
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

// A real full disk under the real program: a deletion that cannot write
// its scratch file ends the run with one line and a failing status, the
// terminal given back, the data file as it was. Run as root in a mount
// namespace of its own, on a small tmpfs; skipped otherwise.
TEST(FileSafetyEndToEnd, AFullDiskEndsADeletionWithTheReasonAndTheFileAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
  std::vector<stackard::CardRecord> cards;
  for (int i = 1; i <= 13; ++i) {
    stackard::testing::CardValues v;
    v.player = "Card " + std::to_string(i);
    cards.push_back(stackard::testing::MakeCard(v));
  }
  const std::string script =
      "mkdir disk && mount -t tmpfs -o size=64k tmpfs disk && cp Stackard.Dat Stackard.Hlp disk/ "
      "&& cd disk && (head -c 1000000 /dev/zero > filler 2>/dev/null; true) && " +
      std::string(STACKARD_BINARY) +
      "; echo \"status $?\"; cmp -s Stackard.Dat ../Stackard.Dat && echo same; LC_ALL=C ls; echo "
      "end; sleep 30";
  Session s(80, 25, {}, {"unshare", "-m", "--propagation", "private", "sh", "-c", script},
            {{"Stackard.Dat", stackard::testing::FileOf(cards)}});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("All items"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Sort by:"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitForText(1, 68, "   1 of   13"));
  s.Type(kF8);
  ASSERT_TRUE(s.WaitForText(25, 10, "Are you sure you want to delete this item?"));
  // A key struck during the warning beeps is not the answer: wait them out.
  s.PumpFor(1300);
  s.Type("y");
  auto screen = [&] {
    std::string text;
    for (int r = 1; r <= 25; ++r) text += s.Text(r, 1, 80) + "\n";
    return text;
  };
  // The shell's report after the program: its status, whether the file is
  // as it was, the files left ("end" closes the list).
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("end"); })) << screen();
  EXPECT_TRUE(s.Shows("status 1")) << screen();
  EXPECT_TRUE(s.Shows("stackard: cannot write the scratch file \"Temp.Dat\": No space left on"));
  EXPECT_TRUE(s.Shows("same")) << screen();
  EXPECT_TRUE(s.Shows("Stackard.Dat  Stackard.Hlp  filler")) << screen();  // no Temp.Dat
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
}

// A card whose fields hold the bytes a terminal would act on (a title
// change, a screen clear, the 8-bit CSI): shown as their glyphs, acted on
// never.
TEST(FileSafetyEndToEnd, ControlBytesInACardAreShownNotObeyed) {
  stackard::testing::CardValues v;
  v.player =
      "\x1b]0;owned\x07\x1b[2J\x9b"
      "31m";
  v.team =
      "\r\n\b\t\x7f\x1b"
      "c";
  Session s(80, 25, {}, {},
            {{"Stackard.Dat", stackard::testing::FileOf({stackard::testing::MakeCard(v)})}});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("All items"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Sort by:"); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitForText(1, 68, "   1 of    1"));
  EXPECT_TRUE(s.WaitForText(10, 17, "\u2190]0;owned\u2022\u2190[2J\u00a231m"));
  EXPECT_TRUE(s.WaitForText(11, 17, "\u266a\u25d9\u25d8\u25cb\u2302\u2190c"));
  // The frame and the title bar are still there: nothing cleared or reset.
  EXPECT_TRUE(s.Shows("Stackard"));
  EXPECT_TRUE(s.Shows(stackard::FieldOf(stackard::Field::kPlayerName).label));
  EXPECT_TRUE(s.AltScreen());
}

}  // namespace
