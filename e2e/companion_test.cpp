// The companion commands beside the real program: while Stackard runs in a
// directory an import there is refused and changes nothing, a replace or a
// dry run too; an export still reads; once Stackard has quit the import goes
// through.
#include "session.h"
#include "support/run_command.h"

namespace {

using namespace e2e;
using stackard::testing::CommandResult;
using stackard::testing::RunCommand;

TEST(CompanionEndToEnd, ImportWaitsUntilStackardHasQuit) {
  Session s(80, 25);
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(10, 30, "Add item to inventory"));
  const std::string dir = s.Dir().string();
  const std::string csv = "PlayerName,Team\n\"Banks, Ernie\",Chicago Cubs\n";

  CommandResult refused = RunCommand({STACKARD_IMPORT, "-", dir}, csv);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "stackard-import: \"" + dir +
                             "\" is in use by Stackard or another companion command; nothing "
                             "was written\n");
  // Replacing, or only trying, is refused as well: the count it would
  // give could be wrong by the time it is read.
  for (const char* mode : {"--replace", "--dry-run"}) {
    CommandResult r = RunCommand({STACKARD_IMPORT, mode, "-", dir}, csv);
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_EQ(r.err, refused.err) << mode;
    EXPECT_EQ(r.out, "") << mode;
  }
  EXPECT_EQ(fs::file_size(s.Dir() / "Stackard.Dat"), 0u);
  EXPECT_FALSE(fs::exists(s.Dir() / "Temp.Dat"));
  EXPECT_FALSE(fs::exists(s.Dir() / "Stackard.Bak"));
  CommandResult exported = RunCommand({STACKARD_EXPORT, dir});
  EXPECT_EQ(exported.status, 0) << exported.err;

  // The screen is untouched by the refused command.
  EXPECT_TRUE(s.WaitForText(10, 30, "Add item to inventory"));
  s.Type(kDown);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(14, 30).bg == Ansi(stackard::kLightGray); }));
  s.Type(kEnter);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  s.Type("y");
  ASSERT_EQ(s.WaitExit(), std::optional<int>(0));

  CommandResult imported = RunCommand({STACKARD_IMPORT, "-", dir}, csv);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "added 1 card; the inventory holds 1\n");
  EXPECT_EQ(fs::file_size(s.Dir() / "Stackard.Dat"), 300u);
}

}  // namespace
