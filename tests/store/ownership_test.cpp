// A compaction and an import replace the inventory file with a new one; the
// new file keeps the old one's owner, group and mode where the system
// allows, so that the collector can still use a file root has worked on.
// Needs root, to own files as other users; skipped otherwise.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

constexpr uid_t kCollector = 1234;  // no such user needed: only numbers
constexpr gid_t kClub = 4321;
constexpr uid_t kNobody = 65534;

struct Owned {
  uid_t uid;
  gid_t gid;
  mode_t mode;
};

Owned OwnerOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Runs `work` in a child as uid:gid with umask 077; true when it succeeded.
bool AsUser(uid_t uid, gid_t gid, const std::function<void()>& work) {
  pid_t pid = fork();
  if (pid == 0) {
    ::umask(077);
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    try {
      work();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Three cards, owned as given, in a directory the runner may write in.
void Prepare(const TempDir& dir, const Owned& file, uid_t runner) {
  dir.Write(kDataFileName, FileOf(Numbered(3)));
  const auto data = dir / kDataFileName;
  ASSERT_EQ(::chown(data.c_str(), file.uid, file.gid), 0);
  ASSERT_EQ(::chmod(data.c_str(), file.mode), 0);
  ASSERT_EQ(::chown(dir.path().c_str(), runner == 0 ? kCollector : runner, kClub), 0);
}

TEST(Ownership, ACompactedFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  struct Case {
    const char* who;
    uid_t runner;
    Owned before, after;
  } cases[] = {
      // root gives the new file back to the collector.
      {"root", 0, {kCollector, kClub, 0640}, {kCollector, kClub, 0640}},
      // An ordinary user keeps the group and the mode, not the owner.
      {"a member of the group", kNobody, {kCollector, kNobody, 0660}, {kNobody, kNobody, 0660}},
      // A group that cannot be kept gets no more than others had.
      {"no member of the group", kNobody, {kNobody, kClub, 0640}, {kNobody, kNobody, 0600}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Prepare(dir, c.before, c.runner);
    const bool done = AsUser(c.runner, c.runner == 0 ? 0 : kNobody, [&] {
      InventoryFile file(dir.path());
      file.Open();
      CardRecord mark = file.Load(2);
      MarkDeleted(mark);
      file.Write(2, mark);
      if (CompactInventory(file) != std::vector<int>{2}) throw 0;
    });
    ASSERT_TRUE(done) << c.who;
    ASSERT_EQ(dir.Read(kDataFileName).size(), 600u) << c.who;
    const Owned now = OwnerOf(dir / kDataFileName);
    EXPECT_EQ(now.uid, c.after.uid) << c.who;
    EXPECT_EQ(now.gid, c.after.gid) << c.who;
    EXPECT_EQ(now.mode, c.after.mode) << c.who;
  }
}

TEST(Ownership, RootImportingIntoAnotherUsersDirectoryLeavesTheFileTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  Prepare(dir, {kCollector, kClub, 0640}, 0);
  const mode_t old_mask = ::umask(077);
  CommandResult r = RunCommand({STACKARD_IMPORT, "-", dir.path().string()}, "Team\nCubs\n");
  ::umask(old_mask);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read(kDataFileName).size(), 1200u);
  const Owned now = OwnerOf(dir / kDataFileName);
  EXPECT_EQ(now.uid, kCollector);
  EXPECT_EQ(now.gid, kClub);
  EXPECT_EQ(now.mode, 0640u);
}

}  // namespace
}  // namespace stackard::testing
