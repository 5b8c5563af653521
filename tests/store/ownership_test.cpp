// A compaction and an import replace the inventory file with a new one; the
// new file keeps the old one's owner, group, mode and access control list
// where the system allows, so that the collector can still use a file root
// has worked on, and no one gains or loses access. The owners need root, to
// own files as other users; the lists need a file system that has them.
// Each is skipped otherwise.
#include <fcntl.h>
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

// The access control list as getfacl prints it, ids as numbers.
std::string AclOf(const std::filesystem::path& p) {
  return ShellOutput("getfacl -n -p --omit-header '" + p.string() + "' 2>&1");
}

bool HasAcls() {
  TempDir probe;
  probe.Write("f", "");
  return ShellOutput("setfacl -m u:65534:r '" + (probe / "f").string() + "' 2>&1 && echo ok") ==
         "ok\n";
}

TEST(Ownership, ACompactedFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kRunner = 1000;  // of group 1000 alone
  struct Case {
    const char* who;
    uid_t runner;
    Owned before, after;
    const char* acl = nullptr;  // before, for setfacl -m
    std::string acl_after{};    // as getfacl prints it; empty: not looked at
    bool import = false;        // the import instead of a compaction
  } cases[] = {
      // root gives the new file back to the collector.
      {"root", 0, {kCollector, kClub, 0640}, {kCollector, kClub, 0640}},
      // An ordinary user keeps the group and the mode, not the owner: the
      // old owner keeps its access by name.
      {"a member of the group",
       kNobody,
       {kCollector, kNobody, 0660},
       {kNobody, kNobody, 0660},
       nullptr,
       "user::rw-\nuser:1234:rw-\ngroup::rw-\nmask::rw-\nother::---\n\n"},
      // A group that cannot be kept keeps its access by name; the new
      // group gets no more than others had.
      {"no member of the group",
       kNobody,
       {kNobody, kClub, 0640},
       {kNobody, kNobody, 0640},
       nullptr,
       "user::rw-\ngroup::---\ngroup:4321:r--\nmask::r--\nother::---\n\n"},
      // Members of group 1000, whom its entry kept out, stay out when the
      // file comes back as theirs.
      {"a group named without access becomes the file's",
       kRunner,
       {kCollector, kClub, 0664},
       {kRunner, kRunner, 0664},
       "u:1000:rw,g::rw,g:1000:-,m::rw,o::r",
       "user::rw-\nuser:1234:rw-\ngroup::---\ngroup:4321:rw-\nmask::rw-\nother::r--\n\n"},
      {"the same, imported",
       kRunner,
       {kCollector, kClub, 0664},
       {kRunner, kRunner, 0664},
       "u:1000:rw,g::rw,g:1000:-,m::rw,o::r",
       "user::rw-\nuser:1234:rw-\ngroup::---\ngroup:4321:rw-\nmask::rw-\nother::r--\n\n",
       true},
      // The new owner has what it had, the old one what it had: no more.
      {"an old owner who only read",
       kRunner,
       {kCollector, kClub, 0464},
       {kRunner, kRunner, 0664},
       "u:1000:rw,u:65534:r",
       "user::rw-\nuser:1234:r--\nuser:65534:r--\ngroup::r--\ngroup:4321:rw-\nmask::rw-\n"
       "other::r--\n\n",
       true},
  };
  const bool acls = HasAcls();
  for (const Case& c : cases) {
    if ((c.acl || !c.acl_after.empty()) && !acls) continue;
    TempDir dir;
    Prepare(dir, c.before, c.runner);
    const auto data = dir / kDataFileName;
    if (c.acl) {
      ASSERT_EQ(
          ShellOutput("setfacl -m " + std::string(c.acl) + " '" + data.string() + "' && echo ok"),
          "ok\n");
    }
    dir.Write("cards.csv", "Team\nCubs\n");
    const gid_t gid = c.runner == 0 ? 0 : c.runner == kRunner ? kRunner : kNobody;
    const bool done = AsUser(c.runner, gid, [&] {
      if (c.import) {
        const std::string import = STACKARD_IMPORT, dir_arg = dir.path().string();
        const std::string csv = (dir / "cards.csv").string();
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(import.c_str(), import.c_str(), csv.c_str(), dir_arg.c_str(), nullptr);
        throw 0;
      }
      InventoryFile file(dir.path());
      file.Open();
      CardRecord mark = file.Load(2);
      MarkDeleted(mark);
      file.Write(2, mark);
      if (CompactInventory(file) != std::vector<int>{2}) throw 0;
    });
    ASSERT_TRUE(done) << c.who;
    ASSERT_EQ(dir.Read(kDataFileName).size(), c.import ? 1200u : 600u) << c.who;
    const Owned now = OwnerOf(data);
    EXPECT_EQ(now.uid, c.after.uid) << c.who;
    EXPECT_EQ(now.gid, c.after.gid) << c.who;
    EXPECT_EQ(now.mode, c.after.mode) << c.who;
    if (!c.acl_after.empty()) {
      EXPECT_EQ(AclOf(data), c.acl_after) << c.who;
    }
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
       kPlain,
       "its access control list could not be copied (Operation not supported): only the owner, "
       "group and mode apply, and these lost their own access: user 65534 (rw-); the file's "
       "group has ---, others ---"},
      // Who could be of the group or among the others gets no more than
      // the users named had.
      {"the list cannot be copied, others reading", How::kCompactionFailingTheCopy, 0644,
       "u:65534:-", 0600, kPlain,
       "these lost their own access: user 65534 (---); the file's group has ---, others ---"},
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
