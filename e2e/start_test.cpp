// Starting the real program where it cannot run, from its build tree and
// from a relocated install: refused before any file is touched, or finding
// its help.

#include <cstdlib>

#include "session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

// A file that cannot be opened reads as an empty string, so a missing "rc" or "err" shows up as a
// failed comparison.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using stackard::testing::TempDir;

TEST(Start, WithoutATerminalItIsRefusedAndNoFileIsMade) {
  struct Case {
    const char* name;
    const char* redirect;
  };
  const Case cases[] = {
      {"input not a terminal", "</dev/null"},
      {"output not a terminal", ">/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    std::string cmd = "cd '" + d.path().string() + "' && '" STACKARD_BINARY "' " + c.redirect +
                      " 2>err; echo $? >rc";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(Slurp(d.path() / "rc"), "1\n");
    EXPECT_EQ(Slurp(d.path() / "err"), "stackard: standard input and output must be a terminal\n");
    EXPECT_FALSE(fs::exists(d.path() / "Stackard.Dat"));
  }
}

TEST(Start, ATerminalThatCannotPlaceTheCursorIsRefused) {
  // "dumb" is a known type without cursor movement, the other has no description at all; both must
  // end in the same message.
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    Session s(80, 25, {{"TERM", term}});
    EXPECT_EQ(s.WaitExit(), std::optional<int>(1));
    EXPECT_TRUE(s.Shows(std::string("stackard: cannot use the terminal type \"") + term + "\""));
    EXPECT_FALSE(fs::exists(s.Dir() / "Stackard.Dat"));
  }
}

// An install moved elsewhere after it was built: the help is found beside
// the program, in ../share/stackard.
TEST(Start, ARelocatedInstallFindsItsHelp) {
  TempDir prefix;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "share/stackard");
  fs::copy_file(STACKARD_BINARY, prefix.path() / "bin/stackard");
  fs::copy_file(fs::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp",
                prefix.path() / "share/stackard/Stackard.Hlp");
  const std::string program = (prefix.path() / "bin/stackard").string();
  Session s(80, 25, {}, {"/bin/sh", "-c", "rm -f Stackard.Hlp && exec '" + program + "'"});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(kF1);
  EXPECT_TRUE(s.WaitUntil(
      [&] { return s.Shows("STACKARD v" STACKARD_VERSION " - Baseball Card Inventory"); }));
}

// With no help in the folder of cards, the program run in its build tree
// takes the help of the source tree it was built from; a copy of it
// anywhere else does not, and F1 says the help is missing.
TEST(Start, TheProgramInItsBuildTreeFindsTheHelpOfItsSourceTree) {
  TempDir elsewhere;
  fs::create_directories(elsewhere.path() / "bin");
  fs::copy_file(STACKARD_BINARY, elsewhere.path() / "bin/stackard");
  struct Case {
    std::string program;
    const char* shows;
  };
  const Case cases[] = {
      {STACKARD_BINARY, "STACKARD v" STACKARD_VERSION " - Baseball Card Inventory"},
      {(elsewhere.path() / "bin/stackard").string(), "Cannot locate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Session s(80, 25, {}, {"/bin/sh", "-c", "rm -f Stackard.Hlp && exec '" + c.program + "'"});
    ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
    s.Type(kF1);
    EXPECT_TRUE(s.WaitUntil([&] { return s.Shows(c.shows); }));
  }
}

}  // namespace
