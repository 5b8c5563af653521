// The built companion commands run as from a shell: the round trip through
// a CSV file, malformed files refused with nothing written, the directory
// lock, the standard options, the terminal left alone, the install.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/version.h"
#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/collection.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built export, import and summary commands as child processes, with streams, limits,
// locks and terminals arranged as a shell user might meet them. Most tests put an inventory into a
// temporary directory as raw record bytes, run a command over it, and then compare the exit
// status, both output streams and the file's bytes with what is expected. RunCommand serves the
// ordinary runs; where a stream must be closed, broken or a terminal, the test forks for itself. A
// refused import has to leave the directory as it was, so many tests also look at the directory's
// listing or take its lock afterwards.
const std::string kExport = STACKARD_EXPORT;
const std::string kImport = STACKARD_IMPORT;
const std::string kSummary = STACKARD_SUMMARY;

// The header an export writes even for an empty collection. It ends in CR LF, as do the exported
// CSV rows.
const std::string kHeader =
    "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName,Team,Position,KeyPhrases,"
    "Comments\r\n";

// The names are sorted because a directory is iterated in no set order. Comparing the whole
// listing also shows files a test does not expect, such as a scratch file left over.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two formats must lose nothing between them: records to CSV and back has to give the same
// bytes, whether the CSV comes from a file or through a pipe.
TEST(CompanionCommands, ExportThenImportIntoAnEmptyDirectoryGivesBackTheSameFile) {
  for (unsigned seed : {11u, 12u, 13u}) {
    // One directory to export from and two separate ones to import into, since a second import
    // into the same directory would add the cards again.
    TempDir from, to, via_pipe;
    const std::vector<CardRecord> cards = GeneratedCollection(seed, 300);
    std::string original = Bytes(cards);
    from.Write("Stackard.Dat", original);
    // A record left marked by an interrupted deletion is no card to export.
    const std::string unmarked = Bytes(Unmarked(cards));
    // Records have a fixed size, so the size of the file divided by it is the number of cards the
    // import must announce.
    const std::string count = std::to_string(unmarked.size() / kRecordSize);

    CommandResult exported = RunCommand({kExport, from.path().string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_TRUE(exported.out.starts_with(kHeader));
    EXPECT_EQ(from.Read("Stackard.Dat"), original);  // the export changes nothing
    EXPECT_EQ(Listing(from.path()), std::vector<std::string>{"Stackard.Dat"});

    // The export's output is saved as captured, and the import reads these exact bytes.
    from.Write("cards.csv", exported.out);
    CommandResult imported =
        RunCommand({kImport, (from / "cards.csv").string(), "."}, {}, to.path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "added " + count + " cards; the inventory holds " + count + "\n");
    // The result is compared with the unmarked records and not with the original, because marked
    // ones are not exported and cannot come back.
    EXPECT_EQ(to.Read("Stackard.Dat"), unmarked) << "seed " << seed;
    EXPECT_EQ(Listing(to.path()), std::vector<std::string>{"Stackard.Dat"});

    // "-" reads the CSV from standard input, and with no directory named the cards go into the
    // current one.
    CommandResult piped = RunCommand({kImport, "-"}, exported.out, via_pipe.path());
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(via_pipe.Read("Stackard.Dat"), unmarked) << "seed " << seed;
  }
}

// One record goes out in both formats, so the same awkward values, a non-ASCII letter, quotes, a
// comma and a negative quantity, are seen under each format's own rules.
TEST(CompanionCommands, ExportAsJsonLinesAndFromTheCurrentDirectory) {
  TempDir dir;
  CardRecord r;
  for (Field f :
       {Field::kIssueYear, Field::kIssueCompany, Field::kTypeSet, Field::kCardNumber,
        Field::kPlayerName, Field::kTeam, Field::kPosition, Field::kKeyPhrases, Field::kComments}) {
    r.SetText(f, "n/a");
  }
  // The byte 0x84 is the stored code page 437 form of the letter that both exports must give as ä
  // in UTF-8.
  r.SetText(Field::kPlayerName, "Mu\x84oz, \"Pedro\"");
  r.SetQuantity(-2);
  // The file name is in capitals here, while the other tests write Stackard.Dat; the export has to
  // find the inventory under either spelling.
  dir.Write("STACKARD.DAT", r.Whole());
  CommandResult json = RunCommand({kExport, "--format", "json"}, {}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  // In JSON the quantity is a bare number and the quotes in the name are escaped with backslashes.
  // The CSV form below doubles them and quotes the field.
  EXPECT_EQ(json.out,
            "{\"IssueYear\":\"n/a\",\"IssueCompany\":\"n/a\",\"TypeSet\":\"n/a\","
            "\"CardNumber\":\"n/a\",\"Quantity\":-2,\"PlayerName\":\"Muäoz, \\\"Pedro\\\"\","
            "\"Team\":\"n/a\",\"Position\":\"n/a\",\"KeyPhrases\":\"n/a\",\"Comments\":\"n/a\"}\n");
  CommandResult csv = RunCommand({kExport, "--format=csv"}, {}, dir.path());
  EXPECT_EQ(csv.out, kHeader + "n/a,n/a,n/a,n/a,-2,\"Muäoz, \"\"Pedro\"\"\",n/a,n/a,n/a,n/a\r\n");

  TempDir empty;
  // A directory without an inventory is an empty collection and not an error: the header alone,
  // with status 0.
  CommandResult none = RunCommand({kExport, empty.path().string()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, kHeader);
  EXPECT_TRUE(fs::is_empty(empty.path()));  // no inventory file is created
}

// Card i stands on line i + 1, after the header. The tests at the limit of 9999 cards count on
// that for the line number in the message.
std::string ManyRows(int n) {
  std::string csv = "PlayerName,Quantity\n";
  for (int i = 1; i <= n; ++i) csv += "Player " + std::to_string(i) + ",1\n";
  return csv;
}

// The import checks the file before it writes: any refused row means that no row is added, and the
// inventory must keep its bytes.
TEST(CompanionCommands, MalformedFilesAreRefusedWithTheirLineAndNothingWritten) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> reported;  // lines on stderr before the last one
  } cases[] = {
      {"unbalanced quotes",
       "Team,PlayerName\nCubs,Banks\nCubs,\"Santo\nCubs,Williams\n",
       {"cards.csv:3: unbalanced quotes: the quoted field 2 opened on line 3 is never closed"}},
      {"a row too long for a field",
       "Team,PlayerName\nCubs,Banks\nCubs,Ernie Banks the Cubs Mister Cub\n",
       {"cards.csv:3: PlayerName is 31 characters long; the field holds 30"}},
      {"an unknown column",
       "Team,Player\nCubs,Banks\n",
       {"cards.csv:1: unknown column \"Player\" (the columns are IssueYear, IssueCompany, "
        "TypeSet, CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments)"}},
      {"a bad byte sequence",
       "Team,PlayerName\nCubs,Banks\nCubs,Sos\xE1\n",
       {"cards.csv:3: PlayerName: bad UTF-8 byte sequence (byte 0xE1 at character 4)"}},
      {"a Latin-1 file",
       "Team\nMontr\xE9"
       "al\n",
       {"cards.csv:2: Team: bad UTF-8 byte sequence (byte 0xE9 at character 6)"}},
      {"a character with no code page 437 form",
       "Team,Comments\nCubs,paid 5 €\n",
       {"cards.csv:2: Comments: \"€\" (U+20AC) at character 8 has no code page 437 form"}},
      {"a control character",
       "Team,Comments\nCubs,\"two\nlines\"\n",
       {"cards.csv:2: Comments: control character U+000A at character 4"}},
      {"a short row and a stray quote",
       "Team,PlayerName\nCubs\nCubs,O\"Neil\n",
       {"cards.csv:2: the row has 1 field; the header names 2",
        "cards.csv:3: a quote inside the unquoted field 2 (quote the whole field and double the "
        "quote)"}},
      {"a quantity with a no-break space, shown escaped",
       "Quantity\n\"2\xC2\xA0\"\n",
       {"cards.csv:2: Quantity \"2\\u00A0\" is not a whole number from -32768 to 32767"}},
      // Refused as it passes the bound: the wrong row after it is never read.
      {"a row past 64 KiB",
       "Team\n" + std::string(70000, 'x') + "\nCubs,Banks\n",
       {"cards.csv:2: the row is longer than 65536 bytes; the file is read no further"}},
      {"10000 cards",
       ManyRows(9998),  // the directory holds two already
       {"cards.csv:9999: the inventory would pass 9999 cards (it holds 2; this row is card "
        "10000)"}},
  };
  // A fresh directory holding two cards for each case: they show that a refusal leaves older
  // records alone, and they are the two that the message about 9999 cards counts.
  for (const Case& c : cases) {
    TempDir dir;
    std::string old = Bytes(GeneratedCollection(21, 2));
    dir.Write("Stackard.Dat", old);
    dir.Write("cards.csv", c.csv);
    CommandResult r = RunCommand({kImport, "cards.csv"}, {}, dir.path());
    EXPECT_EQ(r.status, 1) << c.what;
    std::string expected;
    for (const std::string& line : c.reported) expected += "stackard-import: " + line + "\n";
    // The last line gives the number of refused rows, in the singular for one, and states that
    // nothing was written.
    expected += "stackard-import: cards.csv: " + std::to_string(c.reported.size()) +
                (c.reported.size() == 1 ? " row" : " rows") + " refused; nothing was written\n";
    EXPECT_EQ(r.err, expected) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(dir.Read("Stackard.Dat"), old) << c.what;
    // Besides the two files the test made nothing may remain, so a scratch file left by a refused
    // import would fail here.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Stackard.Dat", "cards.csv"}))
        << c.what;
  }
}

TEST(CompanionCommands, TenThousandCardsIntoAnEmptyDirectoryAreRefused) {
  TempDir dir;
  CommandResult r = RunCommand({kImport, "-"}, ManyRows(10000), dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "stackard-import: standard input:10001: the inventory would pass 9999 cards (it "
            "holds 0; this row is card 10000)\n"
            "stackard-import: standard input: 1 row refused; nothing was written\n");
  // The refusal must not leave even an empty inventory file behind.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  CommandResult full = RunCommand({kImport, "-"}, ManyRows(9999), dir.path());
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(dir.Read("Stackard.Dat").size(), 9999u * kRecordSize);
}

// Builds the record an import is expected to make from a row with Team and PlayerName alone. A
// missing Quantity column counts as 1, hence the quantity set here, and the record has to agree
// with the imported one byte for byte.
CardRecord CubsCard(const std::string& player) {
  CardRecord r;
  r.SetWhole("");
  r.SetQuantity(1);
  r.SetText(Field::kTeam, "Cubs");
  r.SetText(Field::kPlayerName, player);
  return r;
}

// Tells whether a file was left untouched and not merely given the same contents again. The inode
// differs if the file was replaced by a copy, the change time moves on a rewrite or a change of
// mode, and the access time is compared as well.
bool SameTimes(const struct stat& a, const struct stat& b) {
  auto same = [](const timespec& x, const timespec& y) {
    return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
  };
  return a.st_ino == b.st_ino && same(a.st_mtim, b.st_mtim) && same(a.st_ctim, b.st_ctim) &&
         same(a.st_atim, b.st_atim);
}

// A collector's edited export: one card as it was, one changed, one new,
// and a formatted empty row. Appended, it doubles what was held and says
// so; with --replace it becomes the inventory, the old file itself kept
// beside it; a dry run of either says the same and changes nothing, not
// even a time.
TEST(CompanionCommands, ImportModesOverASmallInventory) {
  CardRecord santo = CubsCard("Santo");
  // A zero byte in a text is exported as a blank and comes back as one:
  // still the same card.
  santo.bytes()[static_cast<std::size_t>(RecordSpanOf(Field::kComments).offset) + 3] = 0;
  // A record marked as deleted lies in the middle of the inventory, so the modes also show what
  // becomes of it.
  CardRecord mark;
  MarkDeleted(mark);
  // Four records, one of them marked. Appending three rows gives the 7 of the message, and the
  // marked record stays in the file. Replacing compares cards: Santo is unchanged, Sosa Jr and
  // Williams are added, Banks and Sosa are removed, and the marked record is not counted among the
  // removed.
  const std::string held = Bytes({CubsCard("Banks"), santo, mark, CubsCard("Sosa")});
  // The records of the CSV in its own order, which is the order a replaced inventory must have.
  const std::string rows = Bytes({CubsCard("Santo"), CubsCard("Sosa Jr"), CubsCard("Williams")});
  const std::string csv = "Team,PlayerName\r\nCubs,Santo\r\nCubs,Sosa Jr\r\n,\r\nCubs,Williams\r\n";
  const std::string kept = "; the old inventory is kept as Stackard.Bak\n";
  const std::string dry = "; a dry run: nothing was written\n";
  // `before`, `after` and `bak` are whole file contents, and an empty optional means that the file
  // does not exist. An expected `err` also stands for status 1.
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::optional<std::string> before;  // the inventory; none: no file
    std::string out;
    std::optional<std::string> after;  // the inventory afterwards
    std::optional<std::string> bak;    // Stackard.Bak afterwards
    std::string err = "";
    std::optional<std::string> old_bak = std::nullopt;  // Stackard.Bak before; "/": a directory
  } cases[] = {
      {"append",
       {},
       held,
       "added 3 cards (1 of them was held already and is now held twice; --replace makes the "
       "inventory the file); the inventory holds 7; 1 empty row skipped\n",
       held + rows,
       std::nullopt},
      {"append, a dry run",
       {"-n"},
       held,
       "would add 3 cards (1 of them is held already and would be held twice; --replace makes "
       "the inventory the file); the inventory would hold 7; 1 empty row skipped" +
           dry,
       held,
       std::nullopt},
      {"replace",
       {"--replace"},
       held,
       "replaced the inventory: 2 cards added, 2 removed, 1 unchanged; it holds 3; 1 empty row "
       "skipped" +
           kept,
       rows,
       held},
      {"replace, a dry run",
       {"--replace", "--dry-run"},
       held,
       "would replace the inventory: 2 cards added, 2 removed, 1 unchanged; it would hold 3; 1 "
       "empty row skipped; the old inventory would be kept as Stackard.Bak" +
           dry,
       held,
       std::nullopt},
      {"replace, an older Stackard.Bak replaced",
       {"--replace"},
       held,
       "replaced the inventory: 2 cards added, 2 removed, 1 unchanged; it holds 3; 1 empty row "
       "skipped" +
           kept,
       rows,
       held,
       "",
       std::string(600, 'b')},
      {"replace with what is held already",
       {"--replace"},
       rows,
       "the inventory holds the file's 3 cards already, in its order; nothing was written\n",
       rows,
       std::nullopt},
      {"replace into an empty directory",
       {"--replace"},
       std::nullopt,
       "replaced the inventory: 3 cards added, 0 removed, 0 unchanged; it holds 3; 1 empty row "
       "skipped\n",
       rows,
       std::nullopt},
      {"a dry run into an empty directory",
       {"--dry-run"},
       std::nullopt,
       "would add 3 cards; the inventory would hold 3; 1 empty row skipped" + dry,
       std::nullopt,
       std::nullopt},
      {"replace, Stackard.Bak a directory",
       {"--replace"},
       held,
       "",
       held,
       std::nullopt,
       "stackard-import: \"Stackard.Bak\", where the old inventory is kept, is not a regular "
       "file; remove it; nothing was written\n",
       "/"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("cards.csv", csv);
    if (c.before) dir.Write("Stackard.Dat", *c.before);
    // A mode of 0640 is set so that the checks below can tell whether the new inventory takes over
    // the old one's permissions.
    if (c.before) chmod((dir / "Stackard.Dat").c_str(), 0640);
    // With a directory under the name Stackard.Bak there is nowhere to keep the old inventory, so
    // the replacement has to be refused before anything is changed.
    if (c.old_bak == "/") {
      fs::create_directory(dir / "Stackard.Bak");
    } else if (c.old_bak) {
      dir.Write("Stackard.Bak", *c.old_bak);
    }
    // Zeroed first, since for a case without an inventory the call fails and fills nothing in.
    struct stat was {};
    stat((dir / "Stackard.Dat").c_str(), &was);
    std::vector<std::string> argv = {kImport};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("cards.csv");
    CommandResult r = RunCommand(argv, {}, dir.path());
    struct stat now {
    }, bak{};
    stat((dir / "Stackard.Dat").c_str(), &now);  // before the test reads it
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    // Existence is checked first because a dry run into an empty directory must not create the
    // file at all.
    EXPECT_EQ(dir.Exists("Stackard.Dat"), c.after.has_value()) << c.what;
    if (c.after) {
      // The contents are compared inside EXPECT_TRUE, which keeps raw record bytes out of a
      // failure message.
      EXPECT_TRUE(dir.Read("Stackard.Dat") == *c.after) << c.what;
    }
    EXPECT_FALSE(dir.Exists("Temp.Dat")) << c.what;  // no scratch file left, nor made in a dry run
    if (c.bak) {
      ASSERT_TRUE(dir.Exists("Stackard.Bak")) << c.what;
      EXPECT_TRUE(dir.Read("Stackard.Bak") == *c.bak) << c.what;
      // The old file itself, and the new one with its mode.
      ASSERT_EQ(stat((dir / "Stackard.Bak").c_str(), &bak), 0);
      // The same inode number shows that the old file itself was given the new name and was not
      // copied, so a replacement leaves the user's original file in Stackard.Bak.
      EXPECT_EQ(bak.st_ino, was.st_ino) << c.what;
      EXPECT_EQ(bak.st_mode & 07777, 0640u) << c.what;
      EXPECT_EQ(now.st_mode & 07777, 0640u) << c.what;
    } else if (!c.old_bak) {
      // Appending, a dry run and a replacement that changes nothing leave no backup, and neither
      // does a replacement where there was no old file to keep.
      EXPECT_FALSE(dir.Exists("Stackard.Bak")) << c.what;
    }
    // Applies to the dry runs, the refusal and the replacement with the same cards. Equal contents
    // are not enough there: the file must not have been written again.
    if (c.before && c.after == c.before) {
      EXPECT_TRUE(SameTimes(was, now)) << c.what << ": the inventory was touched";
    }
    // Taking the lock from the test's own process shows that the command gave it up. The object
    // lives until the end of the loop's body, so the next case is not affected.
    InstanceLock free(dir.path());  // no lock is left behind
    EXPECT_TRUE(free.Acquired()) << c.what;
  }
}

// A spreadsheet saves its formatted empty rows as bare commas: they are
// skipped as empty lines are, and counted. A quoted empty cell is meant.
TEST(CompanionCommands, RowsOfBareCommasAreNoCards) {
  // A row of ten empty cells under two columns is skipped and not refused for its width, because
  // it is seen to be empty first. The quoted empty cell, by contrast, makes a card with a blank
  // team.
  struct Case {
    const char* what;
    std::string csv;
    std::string out;
    std::size_t records;
  } cases[] = {
      {"three among the cards", "Team,PlayerName,Position\n,,\nCubs,Banks,\n,,\n,,\n",
       "added 1 card; the inventory holds 1; 3 empty rows skipped\n", 1},
      {"one, wider than the header", "Team,PlayerName\n,,,,,,,,,\nCubs,Banks\n",
       "added 1 card; the inventory holds 1; 1 empty row skipped\n", 1},
      {"nothing else", "Team\n\"\"\n", "added 1 card; the inventory holds 1\n", 1},
      {"only empty rows", "Team,PlayerName\n,\n,\n",
       "added 0 cards; the inventory holds 0; 2 empty rows skipped\n", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CommandResult r = RunCommand({kImport, "-"}, c.csv, dir.path());
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
    // With no card to add, no inventory file is made, although the import succeeds.
    if (c.records == 0) {
      EXPECT_TRUE(fs::is_empty(dir.path())) << c.what;
    } else {
      EXPECT_EQ(dir.Read("Stackard.Dat").size(), c.records * kRecordSize) << c.what;
    }
  }
}

// An endless input of empty lines or of rows of empty cells is refused as
// soon as it passes the file's bound of lines, the directory free again:
// it once read for ever holding the lock, and past 2^31 lines named
// negative ones.
TEST(CompanionCommands, AnEndlessEmptyInputIsRefusedAtItsBound) {
  const std::string bound =
      "the file has more than 20000 lines, and 9999 cards need no more than 10000; it is read no "
      "further\n"
      "stackard-import: standard input: 1 row refused; nothing was written\n";
  // `feed` is a shell command whose output does not end by itself; `yes` repeats its argument line
  // after line until its reader goes away.
  struct Case {
    const char* what;
    std::string feed;  // a shell command writing the input
  } cases[] = {
      {"empty lines", "yes ''"},
      {"rows of bare commas after the header", "(echo Team,PlayerName; yes ,)"},
      {"empty lines after a card", "(printf 'Team\\nCubs\\n'; yes '')"},
      {"replacing, rows of bare commas", "(echo Team,PlayerName; yes ,)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string old = Bytes(GeneratedCollection(61, 2));
    dir.Write("Stackard.Dat", old);
    // The text of `what` is more than a label here: a case whose name starts with "replacing" runs
    // with --replace.
    const std::string mode = std::string(c.what).starts_with("replacing") ? " --replace" : "";
    // Stopped after a minute: what reads for ever fails the test, not hangs it.
    CommandResult r = RunCommand({"/usr/bin/timeout", "60", "/bin/sh", "-c",
                                  c.feed + " | '" + kImport + "'" + mode + " - ."},
                                 {}, dir.path());
    // The import is the last command of the pipe, so the shell returns its status. If the minute
    // runs out, timeout returns 124 instead, and the case fails.
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, "stackard-import: standard input:20001: " + bound) << c.what;
    EXPECT_EQ(dir.Read("Stackard.Dat"), old) << c.what;
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Stackard.Dat"}) << c.what;
    // The lock must be free at once after the refusal, so that a bad input does not keep others
    // out of the directory.
    InstanceLock free(dir.path());
    EXPECT_TRUE(free.Acquired()) << c.what;
  }
  // Up to the bound a file is read: the header, a card and empty lines.
  TempDir dir;
  CommandResult full =
      RunCommand({kImport, "-"}, "Team\nCubs\n" + std::string(19998, '\n'), dir.path());
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.out, "added 1 card; the inventory holds 1\n");
}

// Runs `argv` in `cwd` with standard input and output as given ("closed",
// or a file to open on them), standard error into a memory file.
CommandResult RunWithStreams(const std::vector<std::string>& argv, const fs::path& cwd,
                             const std::string& in, const std::string& out) {
  // Standard error goes to a memory file and not a pipe, so the child cannot block on it, and the
  // parent may wait for the end before it reads.
  int err = memfd_create("stderr", 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves with _exit, so it does not run the test program's exit handlers. 126 and
    // 125 mark a failed set-up and are distinct from the 0, 1 and 2 of the commands.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Input is arranged before output. After "closed" the number 0 is free, and the next file
    // opened will take it, which the steps below have to allow for.
    for (auto [fd, how] : {std::pair{0, in}, std::pair{1, out}}) {
      if (how == "closed") {
        ::close(fd);
        continue;
      }
      if (how == "broken pipe") {  // its reader gone, as in "| (exec 0<&-; sleep 1)"
        int ends[2];
        // Once the write end has been copied to `fd`, both original ends are closed. No reader is
        // left, so writing to `fd` gives a broken pipe.
        if (pipe(ends) != 0 || dup2(ends[1], fd) != fd) _exit(125);
        ::close(ends[0]);
        ::close(ends[1]);
        continue;
      }
      // With standard input closed, opening the output file returns descriptor 0. Close-on-exec
      // makes that one vanish when the command starts, while the copy dup2 puts on 1 does not
      // carry the flag. Without it the command would find an open descriptor 0, and the closed
      // input would not be tested.
      const int opened = ::open(how.c_str(), fd == 0 ? O_RDONLY : O_WRONLY | O_CLOEXEC);
      if (opened < 0 || dup2(opened, fd) != fd) _exit(125);
    }
    dup2(err, 2);
    // Replaces the child with the command, which inherits the three descriptors as arranged above.
    ExecOrExit(argv);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  CommandResult r;
  // A command ended by a signal gives -1, which matches no expected status, so a death by SIGPIPE
  // shows as a failure.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Parent and child share one file offset, which stands at the end after the child's writing;
  // without going back to the start nothing would be read.
  lseek(err, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(err, buf, sizeof buf)) > 0;)
    r.err.append(buf, static_cast<std::size_t>(n));
  close(err);
  return r;
}

// Once the new file is in place the cards are added, and the status says so:
// a script that retried on a failure would add them twice. A closed
// descriptor is named as such, not taken by the next file opened.
TEST(CompanionCommands, StandardStreamsThatCannotBeUsed) {
  // Status 0 with a warning is for imports whose cards are already stored. A dry run, an export or
  // a summary has no result but its output, so losing it is a failure with status 1.
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    std::string in, out;
    int status;
    std::string err;
    // Each case starts with 2 records and a file of one card: 3 after an import, 1 after a
    // replacement and still 2 where nothing was written.
    std::size_t records;  // in the inventory afterwards
  } cases[] = {
      {"import, output on a full disk",
       {kImport, "cards.csv"},
       "/dev/null",
       "/dev/full",
       0,
       "stackard-import: warning: cannot write the output (No space left on device); the cards "
       "were added (1 card; the inventory holds 3)\n",
       3},
      {"import, output closed",
       {kImport, "cards.csv"},
       "/dev/null",
       "closed",
       0,
       "stackard-import: warning: cannot write the output (standard output is closed); the cards "
       "were added (1 card; the inventory holds 3)\n",
       3},
      // Without a word, SIGPIPE once ended it with 141 after the cards were
      // added, and a script that retried added them twice.
      {"import, the report's reader gone",
       {kImport, "cards.csv"},
       "/dev/null",
       "broken pipe",
       0,
       "stackard-import: warning: cannot write the output (Broken pipe); the cards were added (1 "
       "card; the inventory holds 3)\n",
       3},
      {"replace, the report's reader gone",
       {kImport, "--replace", "cards.csv"},
       "/dev/null",
       "broken pipe",
       0,
       "stackard-import: warning: cannot write the output (Broken pipe); the inventory was "
       "replaced (replaced the inventory: 1 card added, 2 removed, 0 unchanged; it holds 1; the "
       "old inventory is kept as Stackard.Bak)\n",
       1},
      {"a dry run, its report's reader gone",
       {kImport, "--dry-run", "cards.csv"},
       "/dev/null",
       "broken pipe",
       1,
       "stackard-import: cannot write the output: Broken pipe; nothing was written\n",
       2},
      {"import of standard input, closed",
       {kImport, "-"},
       "closed",
       "/dev/null",
       1,
       "stackard-import: standard input is closed: give the file's name, or open standard input "
       "on it; nothing was written\n",
       2},
      {"export, output closed",
       {kExport},
       "/dev/null",
       "closed",
       1,
       "stackard-export: cannot write the output: standard output is closed\n",
       2},
      {"summary, output closed",
       {kSummary},
       "/dev/null",
       "closed",
       1,
       "stackard-summary: cannot write the output: standard output is closed\n",
       2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string old = Bytes(GeneratedCollection(21, 2));
    dir.Write("Stackard.Dat", old);
    dir.Write("cards.csv", "Team\nCubs\n");
    // The plain RunCommand takes input as text and captures the output, so the closed and broken
    // streams need the helper above.
    CommandResult r = RunWithStreams(c.argv, dir.path(), c.in, c.out);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    const std::string now = dir.Read("Stackard.Dat");
    EXPECT_EQ(now.size(), c.records * kRecordSize) << c.what;
    // After a replacement the file is shorter than before, and there is no old part to compare. In
    // the other cases the old records must stand unchanged at the front.
    if (now.size() >= old.size()) {
      EXPECT_EQ(now.substr(0, old.size()), old) << c.what;
    }
  }
}

// Writers exclude one another over a directory while readers need no lock, so an export or a
// summary can run beside an open program.
TEST(CompanionCommands, ImportIsRefusedWhileTheDirectoryIsLocked) {
  TempDir dir;
  std::string old = Bytes(GeneratedCollection(31, 5));
  dir.Write("Stackard.Dat", old);
  {
    // The test's own process holds the lock for the length of this block, and its end sets the
    // directory free for the last import.
    InstanceLock running(dir.path());  // as Stackard or another import holds it
    ASSERT_TRUE(running.Acquired());
    CommandResult r = RunCommand({kImport, "-", dir.path().string()}, "Team\nCubs\n");
    EXPECT_EQ(r.status, 1);
    // The message repeats the directory as it was given on the command line.
    EXPECT_EQ(r.err, "stackard-import: \"" + dir.path().string() +
                         "\" is in use by Stackard or another companion command; nothing was "
                         "written\n");
    EXPECT_EQ(dir.Read("Stackard.Dat"), old);
    // The lock itself adds no entry to the directory: while it is held the inventory is the one
    // file there.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Stackard.Dat"});
    // Reading goes on meanwhile.
    EXPECT_EQ(RunCommand({kExport, dir.path().string()}).status, 0);
    EXPECT_EQ(RunCommand({kSummary, dir.path().string()}).status, 0);
  }
  // The same command now succeeds, with 5 cards held and 1 added, which shows that the refusal was
  // due to the lock alone.
  CommandResult after = RunCommand({kImport, "-", dir.path().string()}, "Team\nCubs\n");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, "added 1 card; the inventory holds 6\n");
}

// The fixture goes in through the import, so the summary is read from real records, among them a
// blank quantity and a negative one.
TEST(CompanionCommands, SummaryOfAFixture) {
  TempDir dir;
  dir.Write("cards.csv",
            "IssueYear,IssueCompany,Team,Quantity\n"
            "1987,Topps,Chicago Cubs,2\n"
            "1987,Fleer,New York Mets,\n"
            "1991,Topps,Chicago Cubs,-1\n");
  ASSERT_EQ(RunCommand({kImport, "cards.csv"}, {}, dir.path()).status, 0);
  CommandResult r = RunCommand({kSummary}, {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The blank quantity of the Fleer card was stored as 1, so 1987 has 2 + 1 = 3 and the whole
  // collection 2 + 1 - 1 = 2. Negative quantities are counted in: Topps has 2 - 1 = 1. Each table
  // is sorted by its first column, and not by the order of the cards.
  EXPECT_EQ(r.out,
            "Cards:           3\n"
            "Total quantity:  2\n"
            "\n"
            "Issue year  Cards  Quantity\n"
            "1987            2         3\n"
            "1991            1        -1\n"
            "\n"
            "Issue company  Cards  Quantity\n"
            "Fleer              1         1\n"
            "Topps              2         1\n"
            "\n"
            "Team           Cards  Quantity\n"
            "Chicago Cubs       2         1\n"
            "New York Mets      1         1\n");
}

// The standard options work alike in the three commands, and messages start with the command's own
// name, which is taken here from its path.
TEST(CompanionCommands, HelpVersionAndWrongArguments) {
  TempDir dir;
  for (const std::string& cmd : {kExport, kImport, kSummary}) {
    std::string name = fs::path(cmd).filename().string();
    CommandResult help = RunCommand({cmd, "--help"});
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_TRUE(help.out.starts_with("Usage: " + name + " ")) << help.out;
    CommandResult version = RunCommand({cmd, "--version"});
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.out, name + " v" + kVersion + "\n");
    CommandResult wrong = RunCommand({cmd, "--colour"});
    EXPECT_EQ(wrong.status, 2) << name;
    EXPECT_EQ(wrong.err, std::string(name)
                             .append(": unknown option \"--colour\" (see ")
                             .append(name)
                             .append(" --help)\n"));
  }
  // Status 2 is a wrong command line, whose message points to --help. Status 1 is a well-formed
  // one whose file or directory cannot be used, and there the import adds that nothing was
  // written.
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string err;
  } cases[] = {
      {{kExport, "--format", "xml"},
       2,
       "stackard-export: unknown format \"xml\": csv, json or html (see stackard-export --help)\n"},
      {{kExport, "--format"},
       2,
       "stackard-export: --format needs csv, json or html (see stackard-export --help)\n"},
      {{kExport, "a", "b"},
       2,
       "stackard-export: more than one directory given (see stackard-export --help)\n"},
      {{kImport}, 2, "stackard-import: no CSV file given (see stackard-import --help)\n"},
      {{kImport, "a", "b", "c"},
       2,
       "stackard-import: too many arguments (see stackard-import --help)\n"},
      {{kImport, "missing.csv"},
       1,
       "stackard-import: cannot open \"missing.csv\": No such file or directory; nothing was "
       "written\n"},
      {{kImport, "-", "no-such-dir"},
       1,
       "stackard-import: cannot use the directory \"no-such-dir\": No such file or directory; "
       "nothing was written\n"},
      {{kExport, "no-such-dir"},
       1,
       "stackard-export: cannot use the directory \"no-such-dir\": No such file or directory\n"},
      {{kSummary, "cards.csv"}, 1, "stackard-summary: \"cards.csv\" is not a directory\n"},
      // An unset variable as the directory: never the current one.
      {{kImport, "cards.csv", ""},
       2,
       "stackard-import: the directory given is empty (\".\" is the current directory) (see "
       "stackard-import --help)\n"},
      {{kExport, ""},
       2,
       "stackard-export: the directory given is empty (\".\" is the current directory) (see "
       "stackard-export --help)\n"},
      {{kSummary, "--spares", ""},
       2,
       "stackard-summary: the directory given is empty (\".\" is the current directory) (see "
       "stackard-summary --help)\n"},
      {{kSummary, "--wants=yes"},
       2,
       "stackard-summary: --wants takes no value (see stackard-summary --help)\n"},
      {{kSummary, "-x"},
       2,
       "stackard-summary: unknown option \"-x\" (see stackard-summary --help)\n"},
      {{kExport, "--checklist"},
       2,
       "stackard-export: --checklist needs a file (see stackard-export --help)\n"},
      // Past "--" an option's name is a directory's.
      {{kExport, "--", "--help"},
       1,
       "stackard-export: cannot use the directory \"--help\": No such file or directory\n"},
      {{kImport, "cards.csv", "--format=csv"},
       2,
       "stackard-import: unknown option \"--format\" (see stackard-import --help)\n"},
      {{kImport, "-", "cards.csv"},
       1,
       "stackard-import: \"cards.csv\" is not a directory; nothing was written\n"},
      // An empty value is a wrong one.
      {{kSummary, "--spares", "--format="},
       2,
       "stackard-summary: unknown format \"\": text or csv (see stackard-summary --help)\n"},
      {{kSummary, "--format="},
       2,
       "stackard-summary: --format goes with --spares or --wants (see stackard-summary --help)\n"},
      {{kImport, "-n"}, 2, "stackard-import: no CSV file given (see stackard-import --help)\n"},
      {{kImport, "--dry-run=yes", "-"},
       2,
       "stackard-import: --dry-run takes no value (see stackard-import --help)\n"},
      {{kImport, "-x", "-"},
       2,
       "stackard-import: unknown option \"-x\" (see stackard-import --help)\n"},
  };
  // A good CSV file, so that a refusal comes from the arguments under test. It also serves as the
  // path that exists but is not a directory.
  dir.Write("cards.csv", "Team\nCubs\n");
  for (const Case& c : cases) {
    // Standard input holds good rows too; a case that names "-" would go through if its other
    // arguments were accepted.
    CommandResult r = RunCommand(c.argv, "Team\nCubs\n", dir.path());
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // After the whole table cards.csv is still alone: no refused command line has made an inventory.
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"cards.csv"});
}

// A page made again to the byte takes its date from SOURCE_DATE_EPOCH; a
// value that is no time is refused, as the reproducible-builds convention
// has it, and no date is made up from it.
TEST(CompanionCommands, TheDateOfAPageFromSourceDateEpoch) {
  TempDir dir;
  // 253402300799 is the last second of the year 9999 and still accepted; one more is refused, as
  // is a value too large for 64 bits. Trailing letters, a fraction or a sign refuse the value as a
  // whole, so "12abc" is not read as 12.
  struct Case {
    const char* value;
    std::string made;  // empty: refused
  } cases[] = {
      {"219250468", "made 1976-12-12"},
      {"0", "made 1970-01-01"},
      {"253402300799", "made 9999-12-31"},
      {"253402300800", ""},
      {"99999999999999999999", ""},
      {"-5", ""},
      {"1.5", ""},
      {"12abc", ""},
  };
  for (const Case& c : cases) {
    ::setenv("SOURCE_DATE_EPOCH", c.value, 1);
    // The child inherits the variable from the test's environment. It is removed right after the
    // run, so that tests that come later get their pages dated as usual.
    CommandResult r = RunCommand({kExport, "--format", "html", dir.path().string()});
    ::unsetenv("SOURCE_DATE_EPOCH");
    if (c.made.empty()) {
      EXPECT_EQ(r.status, 1) << c.value;
      EXPECT_EQ(r.out, "") << c.value;
      // The refused value is quoted back as it was given, and the message names the largest one
      // allowed.
      EXPECT_EQ(r.err, "stackard-export: SOURCE_DATE_EPOCH \"" + std::string(c.value) +
                           "\" is no time: it must be a whole number of seconds since 1970-01-01 "
                           "00:00 UTC, up to 253402300799\n");
    } else {
      EXPECT_EQ(r.status, 0) << c.value << ": " << r.err;
      EXPECT_NE(r.out.find(c.made), std::string::npos) << c.value;
    }
  }
}

// What the program refuses at start every companion refuses, nothing on
// standard output: a nightly backup aimed at a link onto an unmounted disk
// must fail, not write an empty collection.
TEST(CompanionCommands, AnInventoryTheProgramRefusesEveryCompanionRefuses) {
  // Two inventories that exist as names but cannot be used: a named pipe, and a link whose target
  // is missing.
  TempDir fifo, dangling;
  // Opening a named pipe for reading waits until something writes to it, so a command that did not
  // check the kind of file first would hang here.
  ASSERT_EQ(mkfifo((fifo / "Stackard.Dat").c_str(), 0600), 0);
  fs::create_symlink("/nonexistent/Stackard.Dat", dangling / "Stackard.Dat");
  const std::string link =
      "the inventory file \"Stackard.Dat\" is a link to \"/nonexistent/Stackard.Dat\", which "
      "cannot be opened: No such file or directory";
  const std::string irregular = "the inventory file \"Stackard.Dat\" is not a regular file";
  // Each way of reading the inventory is listed, also those that first read a checklist from
  // standard input, and the three modes of the import.
  const std::vector<std::vector<std::string>> commands = {
      {kExport},
      {kExport, "--format=json"},
      {kExport, "--format=html"},
      {kExport, "--format=html", "--checklist", "-"},
      {kSummary},
      {kSummary, "--spares"},
      {kSummary, "--checklist", "-"},
      {kSummary, "--checklist", "-", "--wants"},
      {kImport, "-"},
      {kImport, "--replace", "-"},
      {kImport, "--dry-run", "-"}};
  for (const TempDir* dir : {&fifo, &dangling}) {
    for (const std::vector<std::string>& argv : commands) {
      const std::string name = fs::path(argv[0]).filename().string();
      // The import alone adds that nothing was written, as it is the command that would have
      // changed the directory.
      const std::string after = argv[0] == kImport ? "; nothing was written" : "";
      // The input is a good checklist and a good set of cards at once, so the one thing left to
      // refuse is the inventory.
      CommandResult r =
          RunCommand(argv, "IssueYear,IssueCompany,CardNumber\n1989,Topps,1\n", dir->path());
      const std::string shown = argv.size() > 1 ? argv[1] : "";
      EXPECT_EQ(r.status, 1) << name << " " << shown;
      // An empty output with a failing status keeps a script from taking the result for a
      // collection without cards.
      EXPECT_EQ(r.out, "") << name << " " << shown;
      EXPECT_EQ(r.err, name + ": " + (dir == &fifo ? irregular : link) + after + "\n")
          << name << " " << shown;
    }
  }
}

// A page and a want list wait whole until they go out: when the temporary
// file cannot be written (a full $TMPDIR; here a bound on the size of any
// file written), nothing reaches standard output, where 19 KB of a page's
// head once went before the failure. A small one never needs the file.
TEST(CompanionCommands, ASpoolThatCannotBeWrittenLeavesStandardOutputEmpty) {
  // Three sizes: a page small enough to need no temporary file, one that fails while its last
  // piece is written, and one well beyond the bound.
  TempDir small, middle, large;
  small.Write("Stackard.Dat", Bytes(GeneratedCollection(71, 5)));
  middle.Write("Stackard.Dat", Bytes(GeneratedCollection(73, 380)));
  large.Write("Stackard.Dat", Bytes(GeneratedCollection(72, 1000)));
  std::string list = "IssueYear,IssueCompany,CardNumber\r\n";
  for (int i = 0; i < 5000; ++i) list += "1951,Bowman," + std::to_string(i) + "\r\n";
  large.Write("list.csv", list);
  {
    // The middle page's rows fill one piece of 64 KiB and part of the next,
    // which the bound of 72 KiB refuses: only at the end, once the
    // reading is done.
    const std::string page = RunCommand({kExport, "--format=html"}, {}, middle.path()).out;
    // The size of the middle page's table is measured in a run without a bound, so the test
    // notices when a change to the page has moved it out of the range it needs.
    const std::size_t begin = page.rfind("<tbody>");  // the cards' table is the last
    const std::size_t rows = page.rfind("</tbody>") - begin;
    ASSERT_NE(begin, std::string::npos);
    // More than 72 KiB, or the bound would not be met; less than 128 KiB, or a second full piece
    // of 64 KiB would be written before the end.
    ASSERT_GT(rows, 72u << 10);
    ASSERT_LT(rows, 128u << 10);
  }
  const std::string refused = "cannot write a temporary file: File too large\n";
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    const TempDir& dir;
    std::string err;  // empty: the whole output, status 0
  } cases[] = {
      {"the page of 5 cards", {kExport, "--format=html"}, small, ""},
      {"the page of 380 cards", {kExport, "--format=html"}, middle, "stackard-export: " + refused},
      {"the page of 1000 cards", {kExport, "--format=html"}, large, "stackard-export: " + refused},
      {"a want list of 5000 rows",
       {kSummary, "--checklist", "list.csv", "--wants"},
       large,
       "stackard-summary: " + refused},
  };
  for (const Case& c : cases) {
    // Standard output a pipe, which the bound (KiB in bash) does not touch.
    std::vector<std::string> argv = {
        "/bin/bash", "-c", "set -o pipefail; trap '' XFSZ; (ulimit -f 72; exec \"$@\") | cat",
        "bash"};
    // The command goes after the word "bash", which the shell takes as its own name, so "$@" is
    // exactly c.argv. The XFSZ signal is ignored, and that carries over through exec: a write past
    // the bound then returns an error the command can report, where the signal would have killed
    // it. With pipefail the status is the command's and not that of cat.
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    CommandResult r = RunCommand(argv, {}, c.dir.path());
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.what;
    if (c.err.empty()) {
      // The closing tag at the end shows that the small page went out whole, though the bound was
      // in force.
      EXPECT_TRUE(r.out.ends_with("</html>\n")) << c.what;
    } else {
      EXPECT_EQ(r.out.size(), 0u) << c.what;
    }
  }
}

// /dev/full accepts being opened and fails each write with the error of a full disk, so the export
// learns of the trouble only when its output is written.
TEST(CompanionCommands, AnExportCutShortByAFullDiskFails) {
  TempDir dir;
  dir.Write("Stackard.Dat", Bytes(GeneratedCollection(41, 20)));
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int full = open("/dev/full", O_WRONLY);
    dup2(full, 1);
    dup2(err[1], 2);
    // exec returns only if it fails; 127 then stands for a command that could not be started, as
    // in a shell.
    execl(kExport.c_str(), kExport.c_str(), dir.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must close its copy of the write end. While any copy is open the read below sees no
  // end of file and would wait for ever.
  close(err[1]);
  std::string message;
  char buf[512];
  // Standard error is read to its end before the wait, so the child cannot be stuck on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
    message.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 1 keeps a script from taking the truncated file for a complete export.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "stackard-export: cannot write the output: No space left on device\n");
}

// Each command runs with a pseudo-terminal as its three standard streams, and the terminal's
// settings before and after are compared: unlike a full-screen program, these must not change
// them.
TEST(CompanionCommands, TheTerminalsModesAreLeftAlone) {
  TempDir dir;
  dir.Write("Stackard.Dat", Bytes(GeneratedCollection(51, 3)));
  for (const std::vector<std::string>& argv :
       std::vector<std::vector<std::string>>{{kExport, dir.path().string()},
                                             {kSummary, dir.path().string()},
                                             {kImport, "-", dir.path().string()},
                                             {kImport, "--help"}}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The settings are taken before the fork, while nothing else uses the terminal.
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A new session lets the child take the pseudo-terminal as its controlling terminal with the
      // ioctl after it, as a command started in a terminal window has one.
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      // The child needs the slave side alone; the master stays with the parent, which plays the
      // part of the person at the keyboard.
      close(master);
      ExecOrExit(argv);
    }
    // The import reads the terminal: a header row, then the end of the input.
    std::string typed = std::string("Team\n") + static_cast<char>(before.c_cc[VEOF]);
    // The end-of-file character of this terminal comes right after a line end, where it means the
    // end of the input. The text may be written before the command reads, as the terminal keeps
    // it; the commands that read no input leave it there.
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    int status = 0;
    // Drain the output so that the command never blocks on a full terminal.
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buf[4096];
    // Polls about once a millisecond, draining the output between the checks. The master is
    // non-blocking, so a read with nothing to fetch returns at once, and the loop can look at the
    // child again.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
      while (read(master, buf, sizeof buf) > 0) {
      }
      if (waited == 20000) kill(pid, SIGKILL);  // twenty seconds: it hangs
      usleep(1000);
    }
    termios after{};
    // The parent has kept the slave side open, so the settings can still be read after the command
    // has ended.
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << argv[0];
    EXPECT_EQ(after.c_iflag, before.c_iflag) << argv[0];
    EXPECT_EQ(after.c_oflag, before.c_oflag) << argv[0];
    EXPECT_EQ(after.c_cflag, before.c_cflag) << argv[0];
    EXPECT_EQ(after.c_lflag, before.c_lflag) << argv[0];
    // The control characters, such as the ones for end of file and interrupt, are an array and are
    // compared as bytes.
    EXPECT_EQ(0, memcmp(after.c_cc, before.c_cc, sizeof before.c_cc)) << argv[0];
    close(master);
    close(slave);
  }
}

// Installs the finished build under a temporary prefix with CMake's own install step, so the
// machine's real directories are not touched.
TEST(CompanionCommands, InstallPutsTheCommandsAndTheirManPagesInPlace) {
  TempDir prefix;
  CommandResult r = RunCommand(
      {STACKARD_CMAKE, "--install", STACKARD_BINARY_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"stackard", "stackard-export", "stackard-import", "stackard-summary"}) {
    EXPECT_TRUE(fs::exists(prefix / (std::string("bin/") + name))) << name;
    fs::path page =
        prefix / (std::string("share/man/man1/") + name + ".1.gz");  // as Debian keeps them
    EXPECT_TRUE(fs::exists(page)) << name;
    // The man pages are checked when groff is present; elsewhere the test is content that they
    // exist.
    if (fs::exists("/usr/bin/groff")) {
      // The page is formatted with every warning on (-ww) and its output thrown away (-z), so
      // anything on standard error is a complaint about the page's markup.
      CommandResult lint = RunCommand(
          {"/bin/sh", "-c", "gzip -dc '" + page.string() + "' | /usr/bin/groff -man -ww -z"});
      EXPECT_EQ(lint.status, 0) << name;
      EXPECT_EQ(lint.err, "") << name;
    }
  }
}

}  // namespace
}  // namespace stackard::testing
