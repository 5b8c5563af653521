// The import against sqlite3's own .import of the same CSV file: both the
// real programs, started afresh for every run, one into an empty directory,
// the other into a new database.

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sections.h"
#include "support/cards.h"
#include "support/temp_dir.h"
#include "tools/companion/export.h"

namespace stackard::bench {
namespace {

namespace fs = std::filesystem;

// Starts argv (looked up on PATH) in `cwd`, its output thrown away, traced
// so that it stops as it exits and its own peak resident size can be read.
pid_t StartTraced(const std::vector<std::string>& argv, const fs::path& cwd) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // A sanitizer's leak check traces the process itself; a traced one cannot.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int ExitStatus(int status, const std::string& name) {
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
    throw std::runtime_error(name + " could not be run");
  }
  return WEXITSTATUS(status);
}

// The wall time of one run in ms, start-up included; its status is
// `want_status` (any, when negative). Spawned, not forked:
// copying this program's large address space is no part of either figure.
double RunMs(const std::vector<std::string>& argv, const fs::path& cwd, int want_status) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
  }
  posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) throw std::runtime_error(argv[0] + " could not be started");
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = MsSince(t0);
  if (ExitStatus(status, argv[0]) != want_status && want_status >= 0) {
    throw std::runtime_error(argv[0] + " ended with an unexpected status");
  }
  return ms;
}

// The peak resident size in KiB: VmHWM as it exits, its own since the exec
// (the rusage would count the forked image of this program too).
double PeakKiB(const std::vector<std::string>& argv, const fs::path& cwd) {
  pid_t pid = StartTraced(argv, cwd);
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  double kib = 0;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmHWM:")) kib = std::stod(line.substr(6));
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  ExitStatus(status, argv[0]);
  return kib;
}

std::string Rows(int n) {
  std::string csv = "PlayerName,Quantity\r\n";
  for (int i = 1; i <= n; ++i) csv += "Player " + std::to_string(i) + ",1\r\n";
  return csv;
}

// One CSV file, and a fresh inventory and database for each run.
struct Import {
  Import(const Options& o, std::string csv) : import_binary(o.import_binary) {
    dir.Write("cards.csv", csv);
  }
  double Ours(int want_status) {
    fs::remove(dir / "Stackard.Dat");
    return RunMs({import_binary, "cards.csv"}, dir.path(), want_status);
  }
  double Sqlite() {
    fs::remove(dir / "cards.db");
    return RunMs({"sqlite3", "cards.db", ".import --csv cards.csv cards"}, dir.path(), 0);
  }
  double OursKiB() {
    fs::remove(dir / "Stackard.Dat");
    return PeakKiB({import_binary, "cards.csv"}, dir.path());
  }
  double SqliteKiB() {
    fs::remove(dir / "cards.db");
    return PeakKiB({"sqlite3", "cards.db", ".import --csv cards.csv cards"}, dir.path());
  }
  std::string import_binary;
  testing::TempDir dir{"bench"};
};

// The peak resident size in KiB as GNU time reports it: a small parent
// that forks and execs the command, spawned from here so that this large
// process's pages count for neither.
double GnuTimeKiB(const std::vector<std::string>& argv, const fs::path& cwd) {
  const fs::path report = cwd / "time.out";
  std::vector<std::string> all = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
  all.insert(all.end(), argv.begin(), argv.end());
  RunMs(all, cwd, -1);
  std::ifstream in(report);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;  // after "Command exited with ..."
  }
  return last.empty() ? 0 : std::stod(last);
}

// Each list and the page over many different cards, and over a checklist
// of as many missing ones: their peak memory against the bound.
void ListMemoryRows(const Options& o, const AddRow& add) {
  const int n = o.quick ? 20000 : 1000000;
  const std::string many = std::to_string(n);
  testing::TempDir big{"bench"}, small{"bench"};
  {
    std::ofstream out(big / "Stackard.Dat", std::ios::binary);
    for (int i = 0; i < n; ++i) {
      const std::string k = std::to_string(i);
      CardRecord card = testing::MakeCard({.year = std::to_string(1900 + i % 100),
                                           .company = "Company " + std::to_string(i % 1000),
                                           .type_set = "Set " + std::to_string(i % 10),
                                           .number = k,
                                           .quantity = 2,
                                           .player = "Player " + k + " of the team",
                                           .team = "Team number " + k,
                                           .position = "Position " + std::to_string(i % 50),
                                           .phrases = "phrase " + k,
                                           .comments = "comment " + k});
      out.write(card.Whole().data(), static_cast<std::streamsize>(kRecordSize));
    }
  }
  {
    std::ofstream held(big / "held.csv"), missing(small / "missing.csv"),
        refused(small / "refused.csv");
    held << "IssueYear,IssueCompany,TypeSet,CardNumber\r\n";
    missing << "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName\r\n";
    for (int i = 0; i < n; ++i) {
      held << 1900 + i % 100 << ",Company " << i % 1000 << ",Set " << i % 10 << ',' << i << "\r\n";
      missing << "1989,Topps,Traded," << i << ",Player name number " << i << "\r\n";
    }
    // Rows refused for a name longer than its field, 60 KiB each.
    refused << "IssueYear,IssueCompany,CardNumber,PlayerName\r\n";
    const std::string name(60 * 1024, 'x');
    for (int i = 0; i < (o.quick ? 50 : 2000); ++i) {
      refused << "1989,Topps," << i << ',' << name << "\r\n";
    }
  }
  const std::string summary = STACKARD_SUMMARY_BINARY, page = STACKARD_EXPORT;
  struct Mode {
    std::string what;
    std::vector<std::string> argv;
    const testing::TempDir& where;
  } modes[] = {
      {"the summary of " + many + " different cards", {summary}, big},
      {"the spares of " + many + " cards held twice", {summary, "--spares"}, big},
      {"the spares of " + many + " cards as CSV", {summary, "--spares", "--format=csv"}, big},
      {"a checklist of " + many + " cards held", {summary, "--checklist", "held.csv"}, big},
      {"a checklist of " + many + " cards missing", {summary, "--checklist", "missing.csv"}, small},
      {"the want list of " + many + " cards missing",
       {summary, "--checklist", "missing.csv", "--wants"},
       small},
      {"the want list of " + many + " cards missing as a sheet",
       {summary, "--checklist", "missing.csv", "--wants", "--format=sheet"},
       small},
      {"the want list over " + std::string(o.quick ? "50" : "2000") + " refused rows of 60 KiB",
       {summary, "--checklist", "refused.csv", "--wants"},
       small},
      {"the page of " + many + " different cards", {page, "--format=html"}, big},
      {"the page with " + many + " missing cards",
       {page, "--format=html", "--checklist", "missing.csv"},
       small},
  };
  for (const Mode& m : modes) {
    add(BoundRow("memory: peak resident size, " + m.what, GnuTimeKiB(m.argv, m.where.path()),
                 64 * 1024, "64 MiB", "KiB", 1.0));
  }
}

Row MemoryRow(std::string operation, double ours, double peer, std::string peer_name) {
  return {std::move(operation),       ours,        peer, std::move(peer_name), "KiB",
          peer > 0 ? ours / peer : 0, std::nullopt};
}

}  // namespace

void CompanionRows(const Options& o, const AddRow& add) {
  if (!o.WantsAny("import", "memory")) return;
  const std::string peer = "sqlite3 .import into a new database";

  std::vector<CardRecord> cards;
  const std::string file = testing::CardFile(kMaxRecords, testing::CardKind::kVaried);
  for (std::size_t at = 0; at < file.size(); at += kRecordSize) {
    cards.emplace_back().SetWhole(std::string_view(file).substr(at, kRecordSize));
  }
  Import full(o, companion::ExportCsv(cards));
  const std::string what = "import: " + std::to_string(kMaxRecords) + " cards from CSV";
  if (o.Wants("import")) {
    add(MakeRow(what + ", into an empty directory",
                Alternate(
                    o.rounds, [&] { return full.Ours(0); }, [&] { return full.Sqlite(); }),
                peer, "ms", 0.5));
  }
  // A file far past the limit: refused at the first row past 9999 cards,
  // where sqlite3 takes it all.
  const int many = o.quick ? 100000 : 1000000;
  const std::string many_rows = std::to_string(many) + " rows";
  Import big(o, Rows(many));
  if (o.Wants("import")) {
    add(MakeRow("import: " + many_rows + " from CSV, refused past 9999 cards",
                Alternate(
                    o.quick ? 1 : 3, [&] { return big.Ours(1); }, [&] { return big.Sqlite(); }),
                "sqlite3 .import, every row", "ms", std::nullopt));
  }
  if (o.Wants("memory")) {
    add(MemoryRow("memory: peak resident size, " + what, full.OursKiB(), full.SqliteKiB(), peer));
    const double kib = big.OursKiB();
    add(MemoryRow("memory: peak resident size, import of " + many_rows, kib, big.SqliteKiB(),
                  "sqlite3 .import, every row"));
    add(BoundRow("memory: peak resident size, import of " + many_rows, kib, 32 * 1024, "32 MiB",
                 "KiB", 1.0));
    ListMemoryRows(o, add);
  }
}

}  // namespace stackard::bench
