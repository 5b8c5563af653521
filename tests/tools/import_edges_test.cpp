// Where the companion commands meet other programs: rows that would read
// as deleted cards, quantities that are not numbers, UTF-16 files, the
// 9999-card limit on any file, an import of any size in bounded memory, an
// import killed half way, and readers that run during a deletion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "store/compact.h"
#include "support/cards.h"
#include "support/collection.h"
#include "support/run_command.h"
#include "support/seam_ops.h"
#include "support/temp_dir.h"
#include "tools/companion/import.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

const std::string kImport = STACKARD_IMPORT;
const std::string kExport = STACKARD_EXPORT;
const std::string kSummary = STACKARD_SUMMARY;

// ASCII as UTF-32, little-endian.
std::string Utf32(const std::string& ascii, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE\0\0", 4) : "";
  for (char c : ascii) out += std::string(1, c) + std::string(3, '\0');
  return out;
}

std::string Rows(int n) {
  std::string csv = "PlayerName\n";
  for (int i = 1; i <= n; ++i) csv += "Player " + std::to_string(i) + "\n";
  return csv;
}

// ASCII as UTF-16, as a spreadsheet saves "Unicode text": little-endian,
// or big-endian.
std::string Utf16(const std::string& ascii, bool bom, bool big_endian = false) {
  std::string out = !bom ? "" : big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

TEST(ImportEdges, RowsThatWouldLoseOrInventCardsAreRefusedWithTheirReason) {
  const std::string refused = "; nothing was written\n";
  struct Case {
    const char* what;
    int held;
    std::string csv;
    std::string err;  // all of standard error, "" when the import succeeds
  } cases[] = {
      {"a card that reads as marked for deletion", 0,
       "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName\nDele,te Corp,,,,Bravo\n",
       "stackard-import: cards.csv:2: IssueYear and IssueCompany begin \"Delete\", which marks a "
       "deleted card: Stackard would drop it at its next deletion\n"
       "stackard-import: cards.csv: 1 row refused" +
           refused},
      {"quantities that are no whole number", 0,
       "Quantity,Team\n2 (one signed),a\n1e9,b\nabc,c\n½,d\n99999,e\n 12 ,f\n",
       "stackard-import: cards.csv:2: Quantity \"2 (one signed)\" is not a whole number from "
       "-32768 to 32767\n"
       "stackard-import: cards.csv:3: Quantity \"1e9\" is not a whole number from -32768 to 32767\n"
       "stackard-import: cards.csv:4: Quantity \"abc\" is not a whole number from -32768 to 32767\n"
       "stackard-import: cards.csv:5: Quantity \"½\" is not a whole number from -32768 to 32767\n"
       "stackard-import: cards.csv:6: Quantity \"99999\" is not a whole number from -32768 to "
       "32767\n"
       "stackard-import: cards.csv: 5 rows refused" +
           refused},
      {"UTF-32 with its byte order mark", 0, Utf32("Team\r\nCubs\r\n", true),
       "stackard-import: cards.csv: the file is UTF-32 text; save it as CSV in UTF-8 and import "
       "that" +
           refused},
      {"UTF-32 without one", 0, Utf32("Team\r\nCubs\r\n", false),
       "stackard-import: cards.csv: the file is UTF-32 text; save it as CSV in UTF-8 and import "
       "that" +
           refused},
      {"UTF-16 with its byte order mark", 0, Utf16("Team\r\nCubs\r\n", true),
       "stackard-import: cards.csv: the file is UTF-16 text (a spreadsheet's \"Unicode text\"); "
       "save it as CSV in UTF-8 and import that" +
           refused},
      {"UTF-16 without one", 0, Utf16("Team\r\nCubs\r\n", false),
       "stackard-import: cards.csv: the file is UTF-16 text (a spreadsheet's \"Unicode text\"); "
       "save it as CSV in UTF-8 and import that" +
           refused},
      {"UTF-16 big-endian with its byte order mark", 0, Utf16("Team\r\nCubs\r\n", true, true),
       "stackard-import: cards.csv: the file is UTF-16 text (a spreadsheet's \"Unicode text\"); "
       "save it as CSV in UTF-8 and import that" +
           refused},
      {"UTF-16 big-endian without one", 0, Utf16("Team\r\nCubs\r\n", false, true),
       "stackard-import: cards.csv: the file is UTF-16 text (a spreadsheet's \"Unicode text\"); "
       "save it as CSV in UTF-8 and import that" +
           refused},
      {"bytes a terminal cannot show, escaped", 0, "Team,Pla\x01y\xFF\x1b[2J\n",
       "stackard-import: cards.csv:1: unknown column \"Pla\\x01y\\xFF\\x1B[2J\" (the columns are "
       "IssueYear, IssueCompany, TypeSet, CardNumber, Quantity, PlayerName, Team, Position, "
       "KeyPhrases, Comments)\n"
       "stackard-import: cards.csv: 1 row refused" +
           refused},
      {"9998 held, one more", 9998, Rows(1), ""},
      {"9999 held, one more", 9999, Rows(1),
       "stackard-import: cards.csv:2: the inventory would pass 9999 cards (it holds 9999; this "
       "row is card 10000)\n"
       "stackard-import: cards.csv: 1 row refused" +
           refused},
      {"10000 held, one more", 10000, Rows(1),
       "stackard-import: cards.csv:2: the inventory would pass 9999 cards (it holds 10000; this "
       "row is card 10001)\n"
       "stackard-import: cards.csv: 1 row refused" +
           refused},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string old = CardFile(c.held, CardKind::kVaried);
    if (c.held > 0) dir.Write("Stackard.Dat", old);
    dir.Write("cards.csv", c.csv);
    CommandResult r = RunCommand({kImport, "cards.csv"}, {}, dir.path());
    EXPECT_EQ(r.err, c.err) << c.what;
    if (c.err.empty()) {
      EXPECT_EQ(r.status, 0) << c.what;
      EXPECT_EQ(dir.Read("Stackard.Dat").size(), (old.size() / kRecordSize + 1) * kRecordSize);
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    if (c.held > 0) {
      EXPECT_TRUE(dir.Read("Stackard.Dat") == old) << c.what << ": the file changed";
    } else {
      EXPECT_FALSE(dir.Exists("Stackard.Dat")) << c.what;
    }
  }
}

// An old file may hold any number of records, here as many as an int can
// count: the import refuses its first card without any count overflowing
// (one once wrapped past it and took the card).
TEST(ImportEdges, AnInventoryAsLargeAsCountsGoOverflowsNoCount) {
  TempDir dir;
  {
    std::ofstream(dir / "Stackard.Dat").close();
    std::error_code ec;
    fs::resize_file(dir / "Stackard.Dat", std::uintmax_t{INT_MAX} * kRecordSize, ec);
    if (ec) GTEST_SKIP() << "no sparse file of 600 GiB here: " << ec.message();
  }
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{kImport, "-"}, std::vector<std::string>{kImport, "-n", "-"}}) {
    CommandResult r = RunCommand(argv, "Team\nCubs\n", dir.path());
    EXPECT_EQ(r.status, 1) << argv[1];
    EXPECT_EQ(r.err,
              "stackard-import: standard input:2: the inventory would pass 9999 cards (it holds "
              "2147483647; this row is card 2147483648)\n"
              "stackard-import: standard input: 1 row refused; nothing was written\n");
  }
  EXPECT_EQ(fs::file_size(dir / "Stackard.Dat"), std::uintmax_t{INT_MAX} * kRecordSize);
}

// The child's peak resident size in KB, read as it exits (VmHWM, its own
// from the exec on, where the rusage would count the test's forked image).
struct Measured {
  int status = -1;
  long peak_kb = -1;
};

long PeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Standard output into `out`; a child still running after a minute is
// stopped, so that an input that never ends fails the test instead of
// hanging it.
// Standard error goes into `out` with ".err" added; `address_mb`, when
// given, bounds the child's address space.
Measured RunMeasured(const std::vector<std::string>& argv, const fs::path& cwd,
                     const fs::path& out = "/dev/null", long address_mb = 0) {
  pid_t pid = fork();
  if (pid == 0) {
    const std::string err = out == "/dev/null" ? out.string() : out.string() + ".err";
    int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int to_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(to, 1);
    dup2(to_err, 2);
    if (address_mb > 0) {
      const rlimit bound{static_cast<rlim_t>(address_mb) << 20, static_cast<rlim_t>(address_mb)
                                                                    << 20};
      setrlimit(RLIMIT_AS, &bound);
    }
    alarm(60);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // The leak check traces the process itself, which a traced one cannot;
    // the quarantine would count freed memory the sanitizer holds back.
    setenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0", 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ExecOrExit(argv);
  }
  Measured m;
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      m.peak_kb = PeakKb(pid);
    } else if (WSTOPSIG(status) != SIGTRAP) {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

// The file is read a piece at a time and stops at the row past the limit:
// a million rows once took half a gigabyte before being refused anyway.
TEST(ImportEdges, AMillionRowsAreRefusedInBoundedMemory) {
  TempDir dir;
  dir.Write("million.csv", Rows(1000000));
  Measured m = RunMeasured({kImport, "million.csv"}, dir.path());
  EXPECT_EQ(m.status, 1);
  EXPECT_GT(m.peak_kb, 0);
  EXPECT_LT(m.peak_kb, 32 * 1024) << "peak resident size in KB";
  EXPECT_FALSE(dir.Exists("Stackard.Dat"));
}

// A checklist is read a row at a time, each set keeping only its counts and
// its missing cards, a row no longer than its bound: a million missing cards
// once took 700 MB, and /dev/zero grew until the process died.
TEST(ImportEdges, AnyChecklistIsReadInBoundedMemory) {
  TempDir dir;
  std::string list = "IssueYear,IssueCompany,CardNumber,PlayerName\n";
  for (int i = 0; i < 1000000; ++i) {
    list += "1989,Topps," + std::to_string(100000 + i % 900000) + ",\"Player, with a long name " +
            std::to_string(i % 10) + "\"\n";
  }
  dir.Write("million.csv", list);
  // Rows refused for a name longer than its field: the want list once kept
  // each one's bytes, 1500 of them 92 MB.
  list = "IssueYear,IssueCompany,CardNumber,PlayerName\n";
  for (int i = 0; i < 1500; ++i) {
    list += "1989,Topps," + std::to_string(i) + "," + std::string(60 * 1024, 'x') + "\n";
  }
  dir.Write("refused.csv", list);
  list.clear();
  list.shrink_to_fit();
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    int status;
  } cases[] = {
      {"a million rows", {kSummary, "--checklist", "million.csv"}, 0},
      {"a million rows, the want list", {kSummary, "--checklist", "million.csv", "--wants"}, 0},
      {"/dev/zero", {kSummary, "--checklist", "/dev/zero"}, 1},
      {"rows of 60 KiB refused, the want list",
       {kSummary, "--checklist", "refused.csv", "--wants"},
       1},
  };
  for (const Case& c : cases) {
    Measured m = RunMeasured(c.argv, dir.path());
    EXPECT_EQ(m.status, c.status) << c.what;
    EXPECT_GT(m.peak_kb, 0) << c.what;
    EXPECT_LT(m.peak_kb, 64 * 1024) << c.what << ": peak resident size in KB";
  }
}

// Killed at any file call, an import into an empty directory leaves no
// inventory file but the complete one: never an empty Stackard.Dat.
TEST(ImportEdges, AnImportKilledAtAnyCallLeavesNoEmptyInventory) {
  std::size_t calls = 0;
  {
    TempDir dir;
    SeamOps ops(dir.path());
    companion::ImportCsv(dir.path(), "Team\nCubs\n", ops);
    calls = ops.calls.size();
  }
  ASSERT_GT(calls, 0u);
  for (std::size_t k = 1; k <= calls; ++k) {
    TempDir dir;
    SeamOps ops(dir.path());
    ops.kill_at = static_cast<int>(k);
    EXPECT_THROW(companion::ImportCsv(dir.path(), "Team\nCubs\n", ops), Killed) << k;
    const DirFiles files = ReadDirFiles(dir.path());
    if (files.contains("Stackard.Dat")) {
      EXPECT_EQ(files.at("Stackard.Dat").size(), 300u) << "killed before call " << k;
    }
  }
}

// Killed at any file call, a replace leaves a whole inventory, the old one
// or the new one, and Stackard.Bak the old inventory or the one it held
// before; so also where the file system cannot trade two names in one step
// and the old file takes its second name first.
TEST(ImportEdges, AReplaceKilledAtAnyCallLeavesAWholeInventory) {
  const std::string old = CardFile(3, CardKind::kVaried);
  const std::string earlier = CardFile(1, CardKind::kRegular);
  std::string made;
  for (const char* team : {"Cubs", "Mets"}) {
    CardRecord r;
    r.SetWhole("");
    r.SetQuantity(1);
    r.SetText(Field::kTeam, team);
    made += r.Whole();
  }
  const std::string csv = "Team\nCubs\nMets\n";
  const companion::ImportOptions replace{companion::ImportMode::kReplace};
  for (bool exchange : {true, false}) {
    auto start = [&](TempDir& dir) {
      dir.Write("Stackard.Dat", old);
      dir.Write("Stackard.Bak", earlier);
    };
    std::vector<std::string> calls;
    int exchange_call = 0;
    {
      TempDir dir;
      start(dir);
      SeamOps ops(dir.path());
      // Where renameat2 cannot trade names, the exchange is refused so.
      ops.fail_errno = EINVAL;
      ops.fail_at = exchange ? 0 : 5;  // open, write, fsync, close, exchange
      companion::ImportOutcome o = companion::ImportCsv(dir.path(), csv, ops, replace);
      EXPECT_TRUE(o.written);
      EXPECT_EQ(dir.Read("Stackard.Dat"), made);
      EXPECT_EQ(dir.Read("Stackard.Bak"), old);
      EXPECT_FALSE(dir.Exists("Temp.Dat"));
      calls = ops.calls;
      exchange_call = ops.fail_at;
    }
    EXPECT_EQ(calls[4], "exchange Temp.Dat Stackard.Dat");
    const std::vector<std::string> placed =
        exchange ? std::vector<std::string>{"rename Temp.Dat Stackard.Bak"}
                 : std::vector<std::string>{"unlink Stackard.Bak", "link Stackard.Dat Stackard.Bak",
                                            "rename Temp.Dat Stackard.Dat"};
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.begin() + 5 + placed.size()),
              placed);
    for (std::size_t k = 1; k <= calls.size(); ++k) {
      TempDir dir;
      start(dir);
      SeamOps ops(dir.path());
      ops.fail_errno = EINVAL;
      ops.fail_at = exchange_call;
      ops.kill_at = static_cast<int>(k);
      EXPECT_THROW(companion::ImportCsv(dir.path(), csv, ops, replace), Killed) << k;
      for (const DirFiles& files : ops.crash_states) {
        ASSERT_TRUE(files.contains("Stackard.Dat")) << "killed before call " << k;
        const std::string& dat = files.at("Stackard.Dat");
        EXPECT_TRUE(dat == old || dat == made) << "killed before call " << k;
        if (files.contains("Stackard.Bak")) {
          const std::string& bak = files.at("Stackard.Bak");
          EXPECT_TRUE(bak == earlier || bak == old) << "killed before call " << k;
        }
        // The old cards are always somewhere: in place or kept.
        EXPECT_TRUE(dat == old ||
                    (files.contains("Stackard.Bak") && files.at("Stackard.Bak") == old) ||
                    (files.contains("Temp.Dat") && files.at("Temp.Dat") == old))
            << "killed before call " << k;
      }
    }
  }
}

// A deletion marks its card in place before it compacts the file: an export
// or a summary taken in between leaves the mark out, as the next deletion
// drops one left by an interrupted deletion.
TEST(ImportEdges, ExportAndSummaryLeaveOutAMarkedRecord) {
  TempDir dir;
  CardRecord mark;
  MarkDeleted(mark);
  CardValues v;
  v.team = "Chicago Cubs";
  v.quantity = 2;
  dir.Write("Stackard.Dat", FileOf({MakeCard(v), mark}));
  struct Case {
    std::vector<std::string> argv;
    std::string out;
  } cases[] = {
      {{kExport, "."},
       "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName,Team,Position,KeyPhrases,"
       "Comments\r\n1989,Topps,Standard Issue,1,2,\"Smith, John\",Chicago Cubs,Pitcher,,\r\n"},
      {{kExport, "--format", "json", "."},
       "{\"IssueYear\":\"1989\",\"IssueCompany\":\"Topps\",\"TypeSet\":\"Standard Issue\","
       "\"CardNumber\":\"1\",\"Quantity\":2,\"PlayerName\":\"Smith, John\",\"Team\":\"Chicago "
       "Cubs\",\"Position\":\"Pitcher\",\"KeyPhrases\":\"\",\"Comments\":\"\"}\n"},
      {{kSummary, "."},
       "Cards:           1\nTotal quantity:  2\n\n"
       "Issue year  Cards  Quantity\n1989            1         2\n\n"
       "Issue company  Cards  Quantity\nTopps              1         2\n\n"
       "Team          Cards  Quantity\nChicago Cubs      1         2\n"},
  };
  for (const Case& c : cases) {
    CommandResult r = RunCommand(c.argv, {}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.argv[0];
  }
}

// No input grows the memory with its size: an endless one is refused at
// its first 64 KiB, and an inventory of any size is read a block at a time
// (every record still written), the page's rows held on disk until its
// heading is out.
TEST(ImportEdges, BoundedInputsInBoundedMemory) {
  TempDir dir;
  dir.Write("Stackard.Dat", FileOf(Cards(100000, [](int i) {
              CardValues v;
              v.player = "Player " + std::to_string(i);
              return v;
            })));
  TempDir sparse;
  {
    // 256 MiB of nothing but holes: 894784 cards of zero bytes.
    std::ofstream(sparse / "Stackard.Dat").close();
    fs::resize_file(sparse / "Stackard.Dat", 256u << 20);
    sparse.Write("list.csv", "IssueYear,IssueCompany,CardNumber\r\n1989,Topps,1\r\n");
  }
  TempDir holes;
  {
    // The page of 64 MiB of holes, its rows held in a temporary file: a
    // page made in memory would need several times the 32 MB bound.
    std::ofstream(holes / "Stackard.Dat").close();
    fs::resize_file(holes / "Stackard.Dat", 64u << 20);
    holes.Write("list.csv", "IssueYear,IssueCompany,CardNumber\r\n1989,Topps,1\r\n");
  }
  TempDir tight;
  {
    // A checklist whose million missing cards need more than 24 MB.
    std::string list = "IssueYear,IssueCompany,CardNumber,PlayerName\r\n";
    for (int i = 0; i < 1000000; ++i) {
      list += "1989,Topps," + std::to_string(i) + ",Player long name " + std::to_string(i) + "\r\n";
    }
    tight.Write("list.csv", list);
  }
  TempDir empty;
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    const TempDir& where;
    int status;
    std::string begins;  // the output's first bytes
    std::size_t lines;   // of the output
    long address_mb = 0;
    std::string err = "";
    std::size_t rows = 0;  // of a page
  } cases[] = {
      {"/dev/zero imported", {kImport, "/dev/zero"}, empty, 1, "", 0},
      {"10^5 cards exported",
       {kExport},
       dir,
       0,
       "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName,Team,Position,KeyPhrases,"
       "Comments\r\n1989,Topps,Standard Issue,1,1,Player 1,",
       100001},
      {"10^5 cards as JSON Lines",
       {kExport, "--format=json"},
       dir,
       0,
       "{\"IssueYear\":\"1989\"",
       100000},
      {"a sparse file summed up",
       {kSummary},
       sparse,
       0,
       "Cards:           894784\nTotal quantity:       0\n",
       0},
      {"256 MiB of holes, the spares",
       {kSummary, "--spares"},
       sparse,
       0,
       "0 spares of 0 cards\n",
       1},
      {"256 MiB of holes, the spares as CSV",
       {kSummary, "--spares", "--format=csv"},
       sparse,
       0,
       "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,Quantity\r\n",
       1},
      {"256 MiB of holes against a checklist",
       {kSummary, "--checklist", "list.csv"},
       sparse,
       0,
       "Set: 1989, Topps\nCards listed: 1, owned: 0, complete: 0%\nMissing: 1 card\n",
       0},
      {"256 MiB of holes, the want list",
       {kSummary, "--checklist", "list.csv", "--wants"},
       sparse,
       0,
       "IssueYear,IssueCompany,CardNumber\r\n1989,Topps,1\r\n",
       2},
      {"a million missing cards in 24 MB of address space",
       {kSummary, "--checklist", "list.csv"},
       tight,
       1,
       "",
       0,
       24,
       "stackard-summary: not enough memory\n"},
      // 2^26 bytes hold 223696 whole records of 300 bytes.
      {"64 MiB of holes as a page",
       {kExport, "--format=html"},
       holes,
       0,
       "<!DOCTYPE html>\n",
       0,
       0,
       "",
       223696},
      {"64 MiB of holes as a page with a checklist",
       {kExport, "--format=html", "--checklist", "list.csv"},
       holes,
       0,
       "<!DOCTYPE html>\n",
       0,
       0,
       "",
       223696},
  };
  for (const Case& c : cases) {
    TempDir out;
#if defined(__SANITIZE_ADDRESS__)
    if (c.address_mb > 0) continue;  // the sanitizer's shadow memory needs more
#endif
    Measured m = RunMeasured(c.argv, c.where.path(), out / "out", c.address_mb);
    EXPECT_EQ(m.status, c.status) << c.what;
    EXPECT_GT(m.peak_kb, 0) << c.what;
    if (c.address_mb == 0) {
      EXPECT_LT(m.peak_kb, 32 * 1024) << c.what << ": peak resident size in KB";
    }
    const std::string text = out.Read("out");
    if (c.status != 0) {
      EXPECT_EQ(out.Read("out.err").substr(0, c.err.size()), c.err) << c.what;
    }
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << c.what;
    if (c.lines > 0) {
      EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines)
          << c.what;
    }
    if (c.rows > 0) {
      std::size_t rows = 0;
      for (std::size_t at = text.find("<tr>\n"); at != std::string::npos;
           at = text.find("<tr>\n", at + 1)) {
        ++rows;
      }
      EXPECT_EQ(rows, c.rows) << c.what;
    }
  }
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

}  // namespace
}  // namespace stackard::testing
