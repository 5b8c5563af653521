// What the program does with the files of its directory when they are not
// what it expects: a scratch file or data file that is a link, a FIFO or a
// directory, a file with two names, a directory it may not open, and a
// failed call anywhere in a deletion.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cards/delete_item.h"
#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/bare_ui.h"
#include "support/direct_ui.h"
#include "support/seam_ops.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tools/companion/import.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

// A data file of numbered cards in a directory of its own, and the delete
// screen run on it through the seam.
struct Shelf : BareUi {
  explicit Shelf(int cards, const std::string& data_dir = "") {
    fs::path where = dir.path() / data_dir;
    fs::create_directories(where);
    std::ofstream(where / "Stackard.Dat", std::ios::binary) << FileOf(Numbered(cards));
    before = FileOf(Numbered(cards));
    ops = std::make_unique<SeamOps>(where);
  }

  // Opens the data file found in the directory; the error message or "".
  std::string Open() {
    file = std::make_unique<InventoryFile>(dir.path(), *ops);
    try {
      file->Open();
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  }

  // Deletes the card of record `n` (answering "y"); the error message or "".
  std::string Delete(int n) {
    std::vector<int> records;
    for (int i = 1; i <= file->RecordCount(); ++i) records.push_back(i);
    listing = ListingOf(records, n);
    term.Press(key::Char('y'));
    try {
      DeleteItem(ui, *file, listing);
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  }

  TempDir dir;
  std::string before;
  std::unique_ptr<SeamOps> ops;
  std::unique_ptr<InventoryFile> file;
  Listing listing;
};

std::string AfterDeleting(int cards, int n) {
  std::vector<CardRecord> kept = Numbered(cards);
  kept.erase(kept.begin() + (n - 1));
  return FileOf(kept);
}

// Whatever already carries the scratch file's name, a deletion never writes
// through it, never blocks on it, and either goes through or leaves the data
// file byte for byte as it was.
TEST(FileSafety, AnythingNamedTempDatIsReplacedOrRefusedNeverWrittenThrough) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
    bool deleted;
  };
  const Case cases[] = {
      {"an old scratch file", [](const fs::path& d) { std::ofstream(d / "Temp.Dat") << "old"; },
       true},
      {"a read-only old scratch file",
       [](const fs::path& d) {
         std::ofstream(d / "Temp.Dat") << "old";
         ::chmod((d / "Temp.Dat").c_str(), 0444);
       },
       true},
      {"a hard link to another file",
       [](const fs::path& d) { fs::create_hard_link(d / "precious", d / "Temp.Dat"); }, true},
      {"a symbolic link to another file",
       [](const fs::path& d) { fs::create_symlink(d / "precious", d / "Temp.Dat"); }, false},
      {"a dangling symbolic link",
       [](const fs::path& d) { fs::create_symlink(d / "nowhere", d / "Temp.Dat"); }, false},
      {"a FIFO", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "Temp.Dat").c_str(), 0644), 0); },
       false},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Temp.Dat"); }, false},
  };
  for (const Case& c : cases) {
    Shelf s(3);
    s.dir.Write("precious", "keep me");
    c.make(s.dir.path());
    ASSERT_EQ(s.Open(), "");
    const std::string message = s.Delete(2);
    EXPECT_EQ(s.dir.Read("precious"), "keep me") << c.what;
    EXPECT_FALSE(s.dir.Exists("nowhere")) << c.what;
    if (c.deleted) {
      EXPECT_EQ(message, "") << c.what;
      EXPECT_EQ(s.dir.Read("Stackard.Dat"), AfterDeleting(3, 2)) << c.what;
      EXPECT_FALSE(fs::exists(fs::symlink_status(s.dir / "Temp.Dat"))) << c.what;
    } else {
      EXPECT_EQ(message,
                "the scratch file \"Temp.Dat\" is not a regular file; remove it; the inventory "
                "file is unchanged")
          << c.what;
      EXPECT_EQ(s.dir.Read("Stackard.Dat"), s.before) << c.what;
      EXPECT_TRUE(fs::exists(fs::symlink_status(s.dir / "Temp.Dat"))) << c.what;
    }
  }
}

// A data file reached through a symbolic link is worked on where it really
// is: the compaction replaces the real file, the link stays a link, and the
// scratch file is made beside the real file.
TEST(FileSafety, ALinkedDataFileIsCompactedWhereItReallyIs) {
  for (bool relative : {false, true}) {
    Shelf s(3, "real");
    fs::create_symlink(relative ? fs::path("real/Stackard.Dat") : s.dir / "real/Stackard.Dat",
                       s.dir / "Stackard.Dat");
    ASSERT_EQ(s.Open(), "");
    EXPECT_EQ(s.file->Path(), fs::canonical(s.dir / "real/Stackard.Dat"));
    EXPECT_EQ(s.Delete(1), "");
    EXPECT_TRUE(fs::is_symlink(s.dir / "Stackard.Dat"));
    EXPECT_EQ(s.dir.Read("real/Stackard.Dat"), AfterDeleting(3, 1));
    EXPECT_EQ(s.file->RecordCount(), 2);
    EXPECT_EQ(s.ops->calls.front(), "open Stackard.Dat");
    EXPECT_NE(std::find(s.ops->calls.begin(), s.ops->calls.end(), "rename Temp.Dat Stackard.Dat"),
              s.ops->calls.end());
    EXPECT_FALSE(s.dir.Exists("Temp.Dat"));
    EXPECT_FALSE(s.dir.Exists("real/Temp.Dat"));
  }
}

// An empty data file is removed at the end of a run, but not one reached
// through a link: the link would be left dangling, and refused next time.
TEST(FileSafety, AnEmptyLinkedDataFileOutlivesTheRun) {
  TestApp t;
  fs::create_directory(t.dir / "real");
  t.dir.Write("real/cards.dat", "");
  fs::create_symlink("real/cards.dat", t.dir / "Stackard.Dat");
  t.term.Press(key::kSpace);
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_TRUE(fs::is_symlink(t.dir / "Stackard.Dat"));
  EXPECT_TRUE(t.dir.Exists("real/cards.dat"));

  TestApp plain;
  plain.term.Press(key::kSpace);
  EXPECT_EQ(plain.Run(), RunResult::kInputClosed);
  EXPECT_FALSE(plain.dir.Exists("Stackard.Dat"));
}

// The import command appends through the same replace: to the real file
// of a link, locked where that file is.
TEST(FileSafety, AnImportThroughALinkGoesToTheRealFileAndIsLockedThere) {
  TempDir dir;
  fs::create_directory(dir / "real");
  dir.Write("real/Stackard.Dat", FileOf(Numbered(2)));
  fs::create_symlink("real/Stackard.Dat", dir / "Stackard.Dat");
  {
    InstanceLock running(dir / "real");  // a Stackard working on the real file
    ASSERT_TRUE(running.Acquired());
    EXPECT_TRUE(companion::ImportCsv(dir.path(), "Team\nCubs\n").locked_out);
  }
  companion::ImportOutcome outcome = companion::ImportCsv(dir.path(), "Team\nCubs\n");
  EXPECT_EQ(outcome.added, 1);
  EXPECT_TRUE(fs::is_symlink(dir / "Stackard.Dat"));
  EXPECT_EQ(fs::file_size(dir / "real/Stackard.Dat"), 3u * kRecordSize);
  EXPECT_FALSE(dir.Exists("Temp.Dat"));
  EXPECT_FALSE(dir.Exists("real/Temp.Dat"));
}

// Data files the program refuses at start-up, before anything is created or
// written, with the reason.
TEST(FileSafety, DataFilesThatCannotBeKeptWholeAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
    std::string message;
  };
  const Case cases[] = {
      {"a dangling link",
       [](const fs::path& d) { fs::create_symlink("gone/cards.dat", d / "Stackard.Dat"); },
       "the inventory file \"Stackard.Dat\" is a link to \"gone/cards.dat\", which cannot be "
       "opened: No such file or directory"},
      {"a hard link",
       [](const fs::path& d) {
         std::ofstream(d / "cards.dat", std::ios::binary) << FileOf(Numbered(2));
         fs::create_hard_link(d / "cards.dat", d / "Stackard.Dat");
       },
       "the inventory file \"Stackard.Dat\" has 2 names (hard links); a deletion would leave "
       "the other names on the old cards, so keep it under one name"},
      {"a link to a hard-linked file",
       [](const fs::path& d) {
         std::ofstream(d / "cards.dat", std::ios::binary) << FileOf(Numbered(2));
         fs::create_hard_link(d / "cards.dat", d / "more.dat");
         fs::create_symlink("cards.dat", d / "Stackard.Dat");
       },
       "the inventory file \"Stackard.Dat\" has 2 names (hard links); a deletion would leave "
       "the other names on the old cards, so keep it under one name"},
      {"a FIFO", [](const fs::path& d) { ::mkfifo((d / "Stackard.Dat").c_str(), 0644); },
       "the inventory file \"Stackard.Dat\" is not a regular file"},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Stackard.Dat"); },
       "the inventory file \"Stackard.Dat\" is not a regular file"},
      {"a link to a directory",
       [](const fs::path& d) {
         fs::create_directory(d / "sub");
         fs::create_symlink("sub", d / "Stackard.Dat");
       },
       "the inventory file \"Stackard.Dat\" is not a regular file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir.path());
    const DirFiles before = ReadDirFiles(dir.path());
    InventoryFile file(dir.path());
    try {
      file.Open();
      ADD_FAILURE() << c.what << " was opened";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
    try {
      LocateInventory(dir.path());
      ADD_FAILURE() << c.what << " was located";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
    EXPECT_EQ(ReadDirFiles(dir.path()), before) << c.what;
    EXPECT_FALSE(dir.Exists("gone")) << c.what;
  }
}

// The index (from 1) of the first call named `call` after call `after`.
int CallIndex(const std::vector<std::string>& calls, const std::string& call, int after = 0) {
  for (int i = after; i < static_cast<int>(calls.size()); ++i) {
    if (calls[static_cast<std::size_t>(i)] == call) return i + 1;
  }
  return 0;
}

// The calls of deleting record 2 of 3, found by a run without faults.
std::vector<std::string> DeleteCalls() {
  Shelf s(3);
  EXPECT_EQ(s.Open(), "");
  EXPECT_EQ(s.Delete(2), "");
  return s.ops->calls;
}

// A failed add cuts the file back to whole records; when even that fails
// the message says part of the card is left, and the next add writes over it.
TEST(FileSafety, AFailedAddLeavesWholeRecordsOrSaysWhatIsLeft) {
  for (bool cut_fails : {false, true}) {
    TempDir dir;
    dir.Write("Stackard.Dat", FileOf(Numbered(2)));
    SeamOps ops(dir.path());
    ops.max_write = 100;
    InventoryFile file(dir.path(), ops);
    file.Open();
    ops.fail_at = static_cast<int>(ops.calls.size()) + 2;  // the second piece of the record
    ops.fail_errno = ENOSPC;
    if (cut_fails) ops.also_fail = {ops.fail_at + 1};
    std::string message;
    try {
      file.Write(3, Named("New"));
    } catch (const FatalError& e) {
      message = e.what();
    }
    EXPECT_EQ(ops.calls.back(), "ftruncate Stackard.Dat");
    if (!cut_fails) {
      EXPECT_EQ(message, "cannot write \"Stackard.Dat\": No space left on device");
      EXPECT_EQ(dir.Read("Stackard.Dat"), FileOf(Numbered(2)));
      continue;
    }
    EXPECT_EQ(message,
              "cannot write \"Stackard.Dat\": No space left on device; part of the card may be "
              "left at the end of the file, where it is not counted");
    EXPECT_EQ(dir.Read("Stackard.Dat").size(), 2u * kRecordSize + 100);
    InventoryFile again(dir.path());
    again.Open();
    EXPECT_EQ(again.RecordCount(), 2);
    again.Write(3, Named("New"));
    EXPECT_EQ(dir.Read("Stackard.Dat"), FileOf({Named("Card 1"), Named("Card 2"), Named("New")}));
  }
}

// Before the rename, whatever fails, the card goes back: a mark cut off
// half way, a read error or no memory while the new file is made.
TEST(FileSafety, EveryFailureBeforeTheRenamePutsTheCardBack) {
  const std::vector<std::string> calls = DeleteCalls();
  struct Case {
    const char* what;
    int fail_at;
    int err;
    std::size_t max_write;
    std::string message;
  };
  // Written 100 bytes at a time, the mark's second piece fails.
  const int mark_piece = CallIndex(calls, "pwrite Stackard.Dat") + 1;
  const int compaction_read =
      CallIndex(calls, "pread Stackard.Dat", CallIndex(calls, "fdatasync Stackard.Dat"));
  const Case cases[] = {
      {"a mark cut off half way", mark_piece, EIO, 100,
       "cannot write \"Stackard.Dat\": Input/output error"},
      {"a read error in the compaction", compaction_read, EIO, SIZE_MAX,
       "cannot read \"Stackard.Dat\": Input/output error; the inventory file is unchanged"},
  };
  for (const Case& c : cases) {
    Shelf s(3);
    ASSERT_EQ(s.Open(), "");
    s.ops->max_write = c.max_write;
    s.ops->fail_at = c.fail_at;
    s.ops->fail_errno = c.err;
    EXPECT_EQ(s.Delete(2), c.message) << c.what;
    EXPECT_EQ(s.dir.Read("Stackard.Dat"), s.before) << c.what;
    EXPECT_FALSE(s.dir.Exists("Temp.Dat")) << c.what;
  }
}

// No memory for the new file: the same, with its own reason.
TEST(FileSafety, NoMemoryForTheCompactionPutsTheCardBack) {
  struct StarvedOps : SeamOps {
    using SeamOps::SeamOps;
    ssize_t PRead(int fd, void* data, std::size_t size, off_t at) override {
      if (size > kRecordSize) throw std::bad_alloc();  // the read of every record
      return SeamOps::PRead(fd, data, size, at);
    }
  };
  Shelf s(3);
  s.ops = std::make_unique<StarvedOps>(s.dir.path());
  ASSERT_EQ(s.Open(), "");
  EXPECT_EQ(s.Delete(2),
            "not enough memory to rewrite the inventory file; the inventory file is unchanged");
  EXPECT_EQ(s.dir.Read("Stackard.Dat"), s.before);
}

// When the card cannot be put back either, the message does not claim the
// file is unchanged: the card stays marked, and the next deletion takes it.
TEST(FileSafety, ACardThatCannotBePutBackIsReportedAsStillMarked) {
  const std::vector<std::string> calls = DeleteCalls();
  Shelf s(3);
  ASSERT_EQ(s.Open(), "");
  s.ops->fail_at = CallIndex(calls, "fsync Temp.Dat");
  s.ops->also_fail = {s.ops->fail_at + 1};  // the write that would put the card back
  EXPECT_EQ(s.Delete(2),
            "cannot sync the scratch file \"Temp.Dat\": Input/output error; putting the card "
            "back failed too (cannot write \"Stackard.Dat\": Input/output error): it stays "
            "marked and goes with the next deletion");
  CardRecord mark;
  MarkDeleted(mark);
  std::vector<CardRecord> marked = Numbered(3);
  marked[1] = mark;
  EXPECT_EQ(s.dir.Read("Stackard.Dat"), FileOf(marked));
  EXPECT_FALSE(s.dir.Exists("Temp.Dat"));
}

TEST(FileSafety, TheLockSaysWhyItWasNotTaken) {
  TempDir dir;
  InstanceLock first(dir.path());
  EXPECT_TRUE(first.Acquired());
  InstanceLock second(dir.path());
  EXPECT_FALSE(second.Acquired());
  EXPECT_EQ(second.Error(), 0);  // held by another program
  InstanceLock missing(dir / "gone");
  EXPECT_FALSE(missing.Acquired());
  EXPECT_EQ(missing.Error(), ENOENT);
  if (::geteuid() != 0) {
    fs::create_directory(dir / "closed");
    ::chmod((dir / "closed").c_str(), 0);
    InstanceLock closed(dir / "closed");
    EXPECT_FALSE(closed.Acquired());
    EXPECT_EQ(closed.Error(), EACCES);
  }
}

}  // namespace
}  // namespace stackard::testing
