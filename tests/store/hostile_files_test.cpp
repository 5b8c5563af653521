// Data files the program did not write: damaged, cut short, padded, filled
// with garbage or control bytes, far too big, or no file at all. Each is
// opened (counting its whole records) or refused with the reason, browsed
// without a crash, and left byte for byte as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cards/delete_item.h"
#include "help/help_text.h"
#include "platform/fatal_error.h"
#include "store/compact.h"
#include "support/child_process.h"
#include "support/direct_ui.h"
#include "support/seam_ops.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

std::string Cards(int n) {
  return FileOf(Numbered(n));
}

std::string Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Every field full of the bytes a terminal would act on.
std::string ControlBytes() {
  using namespace std::string_literals;
  std::string r;
  const std::string nasty =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\r\n\b\t\x7f\x00"s;
  while (r.size() < kRecordSize) r += nasty;
  r.resize(kRecordSize);
  return r + r;
}

// Leaves the title page, lists all cards, pages and moves about the
// browser, asks for help and goes back to the main menu.
void Browse(ScriptedTerminal& term) {
  term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
  for (RawKey k : {key::kPgDn, key::kDown, key::kEnd, key::kPgUp, key::kUp, key::kHome, key::kDown,
                   key::kF1, key::kEsc, key::kEsc, key::kEsc}) {
    term.Press(k);
  }
}

TEST(HostileFiles, EachOpensOrIsRefusedAndIsLeftAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
    int records;          // counted; -1: refused
    std::string message;  // when refused
  };
  const std::string blank(kRecordSize, ' ');
  const Case cases[] = {
      {"one byte", "x", 0, ""},
      {"one byte short of a record", std::string(kRecordSize - 1, 'a'), 0, ""},
      {"one byte over a record", Cards(1) + "z", 1, ""},
      {"two records and a half", Cards(2) + std::string(50, 'q'), 2, ""},
      {"all zero bytes", std::string(2 * kRecordSize, '\0'), 2, ""},
      {"all 0xFF", std::string(2 * kRecordSize, '\xff'), 2, ""},
      {"random bytes", Random(7 * kRecordSize + 13, 11), 7, ""},
      {"blank records (names of no length)", blank + blank + blank, 3, ""},
      {"control and escape bytes in every field", ControlBytes(), 2, ""},
      {"a marked record among others", Cards(1) + "Delete" + std::string(294, ' ') + Cards(1), 3,
       ""},
      {"12000 records", Cards(12000), 12000, ""},
  };
  int tried = 0;
  for (const Case& c : cases) {
    TestApp t;
    t.WriteNumberedHelp();
    t.dir.Write("Stackard.Dat", c.bytes);
    const DirFiles before = ReadDirFiles(t.dir.path());
    Browse(t.term);
    std::string message;
    try {
      t.Run();
    } catch (const FatalError& e) {
      message = e.what();
    }
    ++tried;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_TRUE(t.term.Empty()) << c.what << ": stopped before all keys were taken";
    EXPECT_EQ(t.app().file.RecordCount(), c.records) << c.what;
    EXPECT_TRUE(ReadDirFiles(t.dir.path()) == before) << c.what << ": a file was written";
  }
  std::printf("%d hostile data files tried\n", tried);
}

// Help files the program did not ship: each loads (lines cut to the width)
// or counts as missing, without a hang or a crash, also shown on the help
// screen.
TEST(HostileFiles, HelpFilesLoadOrCountAsMissing) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
    bool missing;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, true},
      {"an empty file", [](const fs::path& d) { std::ofstream(d / "Stackard.Hlp"); }, false},
      {"50 MB of nothing (sparse)",
       [](const fs::path& d) {
         std::ofstream(d / "Stackard.Hlp");
         fs::resize_file(d / "Stackard.Hlp", 50u << 20);
       },
       false},
      {"random bytes",
       [](const fs::path& d) { std::ofstream(d / "Stackard.Hlp") << Random(20000, 5); }, false},
      {"one very long line",
       [](const fs::path& d) { std::ofstream(d / "Stackard.Hlp") << std::string(100000, 'L'); },
       false},
      {"NUL and escape bytes",
       [](const fs::path& d) {
         using namespace std::string_literals;
         std::ofstream(d / "Stackard.Hlp", std::ios::binary) << "a\0b\x1b[2J\x1b]0;x\x07\r\n\x9b"
                                                                "1m\0\r\n"s;
       },
       false},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "Stackard.Hlp"); }, true},
      {"a FIFO", [](const fs::path& d) { ::mkfifo((d / "Stackard.Hlp").c_str(), 0644); }, true},
      {"a link to a FIFO",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0644);
         fs::create_symlink("pipe", d / "Stackard.Hlp");
       },
       true},
      {"a dangling link", [](const fs::path& d) { fs::create_symlink("gone", d / "Stackard.Hlp"); },
       true},
  };
  for (const Case& c : cases) {
    TestApp t;
    c.make(t.dir.path());
    HelpText help = LoadHelpText({t.dir.path()});
    EXPECT_EQ(help.missing, c.missing) << c.what;
    for (const std::string& line : help.lines) EXPECT_LE(line.size(), 58u) << c.what;
    // The title page, the help screen paged through, back, the main menu.
    t.term.Press(key::kF1).Press(key::kPgDn).Press(key::kPgDn).Press(key::kEsc);
    t.term.Press(key::kSpace).Press(key::kF1).Press(key::kEnd).Press(key::kEsc);
    EXPECT_EQ(t.Run(), RunResult::kInputClosed) << c.what;
    EXPECT_TRUE(t.term.Empty()) << c.what;
  }
}

// A file no count of records fits, made sparse so it costs no disk: refused
// before anything is read.
TEST(HostileFiles, AFileTooLargeForAnyCountIsRefused) {
  TempDir dir;
  dir.Write("Stackard.Dat", "");
  ASSERT_EQ(::truncate((dir / "Stackard.Dat").c_str(), off_t{1} << 40), 0);
  InventoryFile file(dir.path());
  try {
    file.Open();
    ADD_FAILURE() << "opened";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "the inventory file \"Stackard.Dat\" is too large to be an inventory");
  }
  EXPECT_EQ(fs::file_size(dir / "Stackard.Dat"), std::uintmax_t{1} << 40);
}

// A damaged tail is no record: a deletion keeps the whole records and drops
// the tail with the marked one, as the compaction always has; adding goes
// after the whole records.
TEST(HostileFiles, ADeletionOnADamagedFileKeepsEveryWholeRecord) {
  DirectUi d;
  d.dir.Write("Stackard.Dat", Cards(3) + "tail");
  d.file.Open();
  ASSERT_EQ(d.file.RecordCount(), 3);
  Listing listing = ListingOf({1, 2, 3}, 2);
  d.term.Press(key::Char('y'));
  DeleteItem(d.ui, d.file, listing);
  std::string kept = Cards(3);
  kept.erase(kRecordSize, kRecordSize);
  EXPECT_EQ(d.DataFile(), kept);
}

// A directory or a data file the user may not write: the run ends with the
// reason at start-up and nothing is written. Root writes anyway, so as root
// the program runs as nobody in a child process.
TEST(HostileFiles, AReadOnlyDirectoryOrFileIsReportedNotWritten) {
  struct Case {
    const char* what;
    bool with_file;
    fs::perms dir_mode;
    std::string message;
  };
  const Case cases[] = {
      {"a read-only directory", false, fs::perms(0555),
       "cannot open the inventory file \"Stackard.Dat\": Permission denied"},
      {"a read-only data file", true, fs::perms(0755),
       "cannot open the inventory file \"Stackard.Dat\": Permission denied"},
  };
  for (const Case& c : cases) {
    const std::string report = InChildProcess([&] {
      TestApp t;
      if (c.with_file) {
        t.dir.Write("Stackard.Dat", Cards(2));
        fs::permissions(t.dir / "Stackard.Dat", fs::perms(0444));
      }
      fs::permissions(t.dir.path(), c.dir_mode);
      if (::geteuid() == 0) {
        // Owned by nobody, so that nobody can still remove it afterwards.
        for (const fs::path& p : {t.dir.path(), t.dir / "Stackard.Dat"}) {
          if (fs::exists(p) && ::chown(p.c_str(), 65534, 65534) != 0) return std::string("chown");
        }
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string("setuid");
      }
      Browse(t.term);
      std::string message = "no error";
      try {
        t.Run();
      } catch (const FatalError& e) {
        message = e.what();
      }
      const std::string data = t.dir.Exists("Stackard.Dat") ? t.DataFile() : "none";
      return message + "|" + (data == (c.with_file ? Cards(2) : "none") ? "kept" : "changed");
    });
    EXPECT_EQ(report, c.message + "|kept") << c.what;
  }
}

}  // namespace
}  // namespace stackard::testing
