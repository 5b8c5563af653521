// A compaction and an import replace the inventory file with a new one; the
// new file keeps the old one's owner, group, mode and access control list
// where the system allows, so that the collector can still use a file root
// has worked on, and no one gains or loses access. The owners need root, to
// own files as other users; the lists need a file system that has them.
// Each is skipped otherwise.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/run_command.h"
#include "support/seam_ops.h"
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

// The access control list as getfacl prints it, ids as numbers.
std::string AclOf(const std::filesystem::path& p) {
  return ShellOutput("getfacl -n -p --omit-header '" + p.string() + "' 2>&1");
}

// Marks record 2 and compacts; the note of what the new file could not keep.
std::string CompactWithoutRecordTwo(const TempDir& dir, FileOps& ops) {
  InventoryFile file(dir.path());
  file.Open();
  CardRecord mark = file.Load(2);
  MarkDeleted(mark);
  file.Write(2, mark);
  std::string note;
  EXPECT_EQ(CompactInventory(file, ops, &note), std::vector<int>{2});
  return note;
}

TEST(Ownership, TheAccessControlListAndTheSetgidAndStickyBitsAreKept) {
  {
    TempDir probe;
    probe.Write("f", "");
    if (ShellOutput("setfacl -m u:65534:r '" + (probe / "f").string() + "' 2>&1 && echo ok") !=
        "ok\n") {
      GTEST_SKIP() << "the file system has no access control lists (or setfacl is missing)";
    }
  }
  const std::string kNamed = "user::rw-\nuser:65534:rw-\ngroup::---\nmask::rw-\nother::---\n\n";
  const std::string kPlain = "user::rw-\ngroup::---\nother::---\n\n";
  enum class How { kCompaction, kImport, kCompactionFailingTheCopy };
  struct Case {
    const char* what;
    How how;
    mode_t mode;
    const char* acl;  // for setfacl -m, or nothing
    mode_t mode_after;
    std::string acl_after;
    std::string note;                   // part of what is said; empty: nothing is said
    const char* dir_default = nullptr;  // the directory's default list, for setfacl -d -m
  } cases[] = {
      // The mask's rw must not become the owning group's own access.
      {"a user named in the list, compacted", How::kCompaction, 0600, "u:65534:rw", 0660, kNamed,
       ""},
      {"a user named in the list, imported", How::kImport, 0600, "u:65534:rw", 0660, kNamed, ""},
      {"setgid, compacted", How::kCompaction, 02604, nullptr, 02604, "", ""},
      {"setgid and sticky, imported", How::kImport, 03604, nullptr, 03604, "", ""},
      // What a new file inherits from its directory is not the old file's.
      {"plain, in a directory with a default list", How::kCompaction, 0600, nullptr, 0600, kPlain,
       "", "u:65534:rwx"},
      {"setgid with a list, compacted", How::kCompaction, 02600, "u:65534:rw", 02660, kNamed, ""},
      // The narrower access: the named user out, the group with its own entry.
      {"the list cannot be copied", How::kCompactionFailingTheCopy, 0600, "u:65534:rw", 0600,
       kPlain, "its access control list could not be copied"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(kDataFileName, FileOf(Numbered(3)));
    const auto data = dir / kDataFileName;
    ASSERT_EQ(::chmod(data.c_str(), c.mode), 0);
    if (c.acl) {
      ASSERT_EQ(
          ShellOutput("setfacl -m " + std::string(c.acl) + " '" + data.string() + "' && echo ok"),
          "ok\n");
    }
    if (c.dir_default) {
      ASSERT_EQ(ShellOutput("setfacl -d -m " + std::string(c.dir_default) + " '" +
                            dir.path().string() + "' && echo ok"),
                "ok\n");
    }
    const std::string acl_before = AclOf(data);
    std::string note;
    if (c.how == How::kImport) {
      CommandResult r = RunCommand({STACKARD_IMPORT, "-", dir.path().string()}, "Team\nCubs\n");
      ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
      note = r.err;
      EXPECT_EQ(dir.Read(kDataFileName).size(), 1200u) << c.what;
    } else if (c.how == How::kCompaction) {
      note = CompactWithoutRecordTwo(dir, PosixFileOps());
    } else {
      std::vector<std::string> calls;
      {
        TempDir trial;
        trial.Write(kDataFileName, FileOf(Numbered(3)));
        ShellOutput("setfacl -m " + std::string(c.acl) + " '" + (trial / kDataFileName).string() +
                    "'");
        SeamOps dry(trial.path());
        CompactWithoutRecordTwo(trial, dry);
        calls = dry.calls;
      }
      const auto at = std::find(calls.begin(), calls.end(), "fsetacl Temp.Dat");
      ASSERT_NE(at, calls.end()) << c.what;
      SeamOps ops(dir.path());
      ops.fail_at = static_cast<int>(at - calls.begin()) + 1;
      ops.fail_errno = EOPNOTSUPP;
      note = CompactWithoutRecordTwo(dir, ops);
    }
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode_after) << c.what;
    EXPECT_EQ(AclOf(data), c.acl_after.empty() ? acl_before : c.acl_after) << c.what;
    if (c.note.empty()) {
      EXPECT_EQ(note, "") << c.what;
    } else {
      EXPECT_NE(note.find(c.note), std::string::npos) << c.what << ": " << note;
    }
  }
}

}  // namespace
}  // namespace stackard::testing
