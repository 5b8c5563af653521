// The Debian package made from the build tree: unpacked into a scratch root
// with dpkg -x, it holds the program and its companion commands, the help
// text and the manual pages in their places, names the libraries the program needs, and the
// unpacked program finds its help text beside itself.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "session.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using e2e::Session;
using stackard::testing::ShellOutput;
namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no dpkg";
    const std::string log = (scratch_ / "cpack.log").string();
    ASSERT_EQ(std::system(("cpack --config '" STACKARD_BUILD_DIR "/CPackConfig.cmake' -G DEB -B '" +
                           (scratch_ / "out").string() + "' >'" + log + "' 2>&1")
                              .c_str()),
              0)
        << Read(log);
    for (const auto& e : fs::directory_iterator(scratch_ / "out"))
      if (e.path().extension() == ".deb") deb_ = e.path();
    ASSERT_FALSE(deb_.empty()) << Read(log);
    root_ = scratch_ / "root";
    ASSERT_EQ(std::system(("dpkg -x '" + deb_.string() + "' '" + root_.string() + "'").c_str()), 0);
  }

  std::string Field(const std::string& name) const {
    std::string v = ShellOutput("dpkg-deb -f '" + deb_.string() + "' " + name);
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }

  stackard::testing::TempDir dir_{"deb"};
  fs::path scratch_ = dir_.path(), deb_, root_;
};

TEST_F(DebianPackage, InstallsTheProgramsTheHelpTextAndTheManualPages) {
  EXPECT_EQ(Field("Package"), "stackard");
  EXPECT_EQ(Field("Version"), STACKARD_VERSION);
  // What the companion commands make, as their manual pages call it.
  const std::string description = Field("Description");
  for (const char* what : {"CSV", "JSON Lines", "web page", "checklist", "want list", "trade list"})
    EXPECT_NE(description.find(what), std::string::npos) << what << " in " << description;
  const std::string depends = Field("Depends");
  for (const char* lib : {"libncursesw6", "libcups2", "libasound2", "libc6"})
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;

  const fs::path program = root_ / "usr/bin/stackard";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
  EXPECT_EQ(Read(root_ / "usr/share/stackard/Stackard.Hlp"),
            Read(fs::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp"));
  // Every command with its manual page, compressed as Debian keeps them.
  for (const char* command :
       {"stackard", "stackard-export", "stackard-import", "stackard-summary"}) {
    SCOPED_TRACE(command);
    const std::string page = std::string(command) + ".1";
    EXPECT_TRUE(fs::exists(root_ / "usr/bin" / command));
    EXPECT_EQ(
        ShellOutput("gzip -dc '" + (root_ / "usr/share/man/man1" / (page + ".gz")).string() + "'"),
        Read(fs::path(STACKARD_BUILD_DIR) / "man" / page));
  }
  EXPECT_EQ(ShellOutput("'" + program.string() + "' --version"),
            "Stackard v" STACKARD_VERSION "\n");

  // Started in a directory without a help file, the unpacked program opens
  // the help text it came with.
  const fs::path work = scratch_ / "work";
  fs::create_directory(work);
  Session s(80, 25, {},
            {"/bin/sh", "-c", "cd '" + work.string() + "' && exec '" + program.string() + "'"});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.Type(e2e::kF1);
  ASSERT_TRUE(s.WaitForText(4, 12, "Help Screen "));
  EXPECT_TRUE(s.WaitUntil([&] {
    for (int row = 6; row <= 20; ++row)
      if (s.Text(row, 12, 69) != std::string(58, ' ')) return true;
    return false;
  }));
  EXPECT_FALSE(s.Shows("Cannot locate"));
}

// What Debian asks of a package besides the programs: the copyright in its
// machine-readable form, the changelog of this version, programs without
// their symbols.
TEST_F(DebianPackage, CarriesItsCopyrightAndChangelogAndStrippedPrograms) {
  const fs::path doc = root_ / "usr/share/doc/stackard";
  EXPECT_EQ(
      Read(doc / "copyright")
          .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
      0u);
  EXPECT_EQ(ShellOutput("gzip -dc '" + (doc / "changelog.gz").string() + "' | head -1"),
            "stackard (" + Field("Version") + ") unstable; urgency=medium\n");
  EXPECT_EQ(Field("Section"), "misc");
  for (const char* command :
       {"stackard", "stackard-export", "stackard-import", "stackard-summary"}) {
    const std::string sections =
        ShellOutput("readelf -S --wide '" + (root_ / "usr/bin" / command).string() + "'");
    EXPECT_NE(sections.find(".text"), std::string::npos) << command;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << command;
    EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << command;
  }
}

}  // namespace
