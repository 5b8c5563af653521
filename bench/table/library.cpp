// Sort, search and compaction in the process, each against its peer on the
// same generated cards.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "listing/search.h"
#include "platform/clock.h"
#include "platform/speaker.h"
#include "sections.h"
#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "tui/ui.h"

namespace stackard::bench {
namespace {

using testing::NullTerminal;

volatile std::size_t g_sink = 0;  // keeps results alive
// Reading and writing a volatile object counts as observable behaviour, so a value passed here has
// to be computed. The timing functions call it after taking their time, which leaves its cost out
// of the figure.
void Keep(std::size_t v) {
  g_sink = g_sink + v;
}

// The cards as a SQLite table, one column per field holding its stored bytes
// (BLOBs compare byte by byte, as the listing's sort does).
class CardTable {
 public:
  // Loads every whole record of the file bytes. The nth record inserted into the fresh table gets
  // rowid n, so the rowids a query returns act as record numbers counted from 1.
  CardTable(const std::string& where, const std::string& file_bytes) {
    if (sqlite3_open(where.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Exec("DROP TABLE IF EXISTS cards");
    Exec(
        "CREATE TABLE cards(year BLOB, company BLOB, typeset BLOB, cardno BLOB, quantity INTEGER,"
        " player BLOB, team BLOB, position BLOB, phrases BLOB, comments BLOB)");
    // One transaction around all the inserts. Without it each insert would commit on its own, and
    // the on-disk table would pay for a sync per card.
    Exec("BEGIN");
    sqlite3_stmt* ins = Prepare("INSERT INTO cards VALUES(?,?,?,?,?,?,?,?,?,?)");
    // The bound admits only whole records, so leftover bytes shorter than kRecordSize at the end
    // are not loaded.
    for (std::size_t off = 0; off + kRecordSize <= file_bytes.size(); off += kRecordSize) {
      CardRecord r;
      r.SetWhole(std::string_view(file_bytes).substr(off, kRecordSize));
      int col = 1;
      // Parameters are bound in the numeric order of Field, so the columns in CREATE TABLE must
      // stand in that same order. SQLite numbers parameters from 1, hence col.
      for (int f = 0; f < kFieldCount; ++f) {
        Field field = static_cast<Field>(f);
        if (field == Field::kQuantity) {
          sqlite3_bind_int(ins, col++, r.Quantity());
        } else {
          std::string_view t = r.Text(field);
          // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes during the call, so the
          // binding does not depend on the record, which is replaced at the next turn.
          sqlite3_bind_blob(ins, col++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
      // A stepped statement must be reset before it can be bound again. The old bindings survive
      // the reset, but the next card overwrites all ten.
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Exec("COMMIT");
  }
  // sqlite3_close refuses while a statement is still open, which is why the constructor and Rows
  // finalize theirs first.
  ~CardTable() { sqlite3_close(db_); }

  // The rowids the query gives, in its order.
  std::vector<int> Rows(const std::string& sql) {
    sqlite3_stmt* st = Prepare(sql.c_str());
    std::vector<int> rows;
    while (sqlite3_step(st) == SQLITE_ROW) rows.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return rows;
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }
  // The caller owns the statement returned and must finalize it. The -1 tells SQLite to read the
  // text up to its terminating NUL.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    return st;
  }
  sqlite3* db_ = nullptr;
};

// These names are spliced into ORDER BY and WHERE clauses, so they must match the columns that
// CardTable creates.
const char* ColumnOf(Field f) {
  switch (f) {
    case Field::kIssueYear:
      return "year";
    case Field::kIssueCompany:
      return "company";
    case Field::kTypeSet:
      return "typeset";
    case Field::kCardNumber:
      return "cardno";
    case Field::kQuantity:
      return "quantity";
    case Field::kPlayerName:
      return "player";
    case Field::kTeam:
      return "team";
    case Field::kPosition:
      return "position";
    case Field::kKeyPhrases:
      return "phrases";
    case Field::kComments:
      return "comments";
  }
  return "";
}

// One inventory in a scratch directory, open as the program opens it, and the
// same cards in SQLite in memory and on disk.
struct Inventory {
  explicit Inventory(int count, testing::CardKind kind = testing::CardKind::kVaried,
                     bool with_sql = true)
      : bytes(testing::CardFile(count, kind)), file(dir.path()) {
    // The data file must be on disk before Open, and both SQL tables are filled from the same
    // bytes, so every side works on identical cards.
    dir.Write(kDataFileName, bytes);
    file.Open();
    if (with_sql) {
      memory = std::make_unique<CardTable>(":memory:", bytes);
      disk = std::make_unique<CardTable>((dir.path() / "cards.db").string(), bytes);
    }
  }
  std::string bytes;
  // Members are built in the order declared, and file takes its path from dir, so dir must stay
  // above it. Destruction runs backwards: the databases and the file go before the directory
  // object.
  testing::TempDir dir{"bench"};
  InventoryFile file;
  // Both stay null when with_sql is false, so such an inventory can only be used for rows without
  // a SQLite peer.
  std::unique_ptr<CardTable> memory, disk;
};

// File to sorted listing, as after Enter on the sort field.
double SortFromFile(InventoryFile& file, Field field) {
  Listing l;
  auto t0 = Clock::now();
  l.Reset("All items", file.RecordCount());
  // Building reads the cards and gathers the sort keys, and it lies inside the timed span because
  // the SQL query it is compared with also has to fetch its keys.
  BuildSortedListing(file, l, field);
  SortListing(l);
  double ms = MsSince(t0);
  Keep(static_cast<std::size_t>(l.record_no[0]));
  return ms;
}

// The time covers preparing the statement, stepping through all rows and collecting their rowids.
// The SQL text is put together beforehand by the caller.
double SqlMs(CardTable& t, const std::string& sql) {
  auto t0 = Clock::now();
  std::vector<int> rows = t.Rows(sql);
  double ms = MsSince(t0);
  Keep(rows.size());
  return ms;
}

// Returns a listing with its keys filled in but not yet sorted. SortOnly and StableSortOnly both
// start from a copy of it.
Listing Built(InventoryFile& file, Field field) {
  Listing l;
  l.Reset("All items", file.RecordCount());
  BuildSortedListing(file, l, field);
  return l;
}

// The sort alone, on a built listing.
double SortOnly(const Listing& built) {
  // The sort works in place, so each call takes a fresh copy, made before the clock starts.
  // Otherwise every round after the first would sort a listing already in order.
  Listing l = built;
  auto t0 = Clock::now();
  SortListing(l);
  double ms = MsSince(t0);
  Keep(static_cast<std::size_t>(l.record_no[0]));
  return ms;
}

// The floor: std::stable_sort over the same keys, the record numbers and keys
// then put in that order as the listing's sort does.
double StableSortOnly(const Listing& built) {
  Listing l = built;
  auto t0 = Clock::now();
  // The size comes from count and not from the length of the arrays, because the worst-case rows
  // shorten a listing by lowering count alone.
  const std::size_t n = static_cast<std::size_t>(l.count);
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // Only the indexes move here while the keys stay put for comparing, and equal keys keep their
  // listed order. Keys b, a, a give the order 1, 2, 0, so record numbers 1, 2, 3 become 2, 3, 1.
  std::stable_sort(order.begin(), order.end(),
                   [&l](std::uint32_t a, std::uint32_t b) { return l.key[a] < l.key[b]; });
  std::vector<int> record_no(n);
  std::vector<std::string> key(n);
  for (std::size_t p = 0; p < n; ++p) {
    record_no[p] = l.record_no[order[p]];
    // Moving is possible because order holds each index exactly once, and only now that no
    // comparison will read the old keys again.
    key[p] = std::move(l.key[order[p]]);
  }
  std::copy(record_no.begin(), record_no.end(), l.record_no.begin());
  std::move(key.begin(), key.end(), l.key.begin());
  double ms = MsSince(t0);
  Keep(static_cast<std::size_t>(l.record_no[0]));
  return ms;
}

struct Criteria {
  const char* name;
  // Indexed by the numeric value of Field, with an empty string for a field that is not searched.
  std::array<std::string, kFieldCount> entries;  // as typed on the search screen
};

// The search texts; "" leaves a row empty. Quantity is compared as a number.
const std::array<Criteria, 3> kCriteria = {{
    {"1 criterion", {"", "", "", "", "", "", "braves", "", "", ""}},
    {"3 criteria", {"19", "", "", "", "", "", "a", "er", "", ""}},
    {"10 criteria", {"19", "o", "e", "1", "1", "a", "a", "e", "a", "e"}},
}};

// Joins one condition per filled entry with AND. The "3 criteria" entries give year LIKE '%19%'
// AND team LIKE '%a%' AND position LIKE '%er%'. At least one entry must be filled, since nothing
// may follow WHERE otherwise, and the texts go in as they are, so they must not contain quotes, %
// or _.
std::string SearchSql(const Criteria& c) {
  std::string where;
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string& e = c.entries[static_cast<std::size_t>(f)];
    if (e.empty()) continue;
    if (!where.empty()) where += " AND ";
    Field field = static_cast<Field>(f);
    where += field == Field::kQuantity ? std::string(ColumnOf(field)) + " = " + e
                                       : std::string(ColumnOf(field)) + " LIKE '%" + e + "%'";
  }
  return "SELECT rowid FROM cards WHERE " + where;
}

// The whole scan behind the search screen, progress drawn and keyboard polled.
double SearchScan(InventoryFile& file, const SearchParameters& params) {
  // The screen objects and the empty listing are made before the clock starts, so only the scan
  // itself is timed.
  NullTerminal terminal;
  SilentSpeaker speaker;
  SystemClock clock;
  Ui ui(terminal, speaker, clock);
  Listing l;
  auto t0 = Clock::now();
  int found = SearchInventory(ui, file, params, l);  // it resets the listing itself
  double ms = MsSince(t0);
  Keep(static_cast<std::size_t>(found));
  return ms;
}

// The file as it is when a deletion starts: whole again, its middle card
// marked and synced. Both sides of the compaction rows start from here.
void MarkMiddle(Inventory& inv) {
  // The round before left the file either compacted or replaced by a renamed copy. Writing the
  // original bytes first and reopening afterwards gives every round the same starting file.
  inv.dir.Write(kDataFileName, inv.bytes);
  inv.file.Open();
  // Records count from 1, so the lower limit keeps a file of one card valid: 1 / 2 is 0, raised to
  // 1. A file of 2000 cards gives card 1000.
  int middle = std::max(1, inv.file.RecordCount() / 2);
  CardRecord card = inv.file.Load(middle);
  MarkDeleted(card);
  inv.file.Write(middle, card);
}

// One card deleted from the middle and the file compacted, with its syncs.
double CompactOne(Inventory& inv) {
  // Restoring and marking happen before the clock starts, so their writes are not charged to the
  // compaction.
  MarkMiddle(inv);
  auto t0 = Clock::now();
  std::vector<int> dropped = CompactInventory(inv.file);
  double ms = MsSince(t0);
  Keep(dropped.size());
  return ms;
}

// Turns a failed system call into an exception, which ends the whole run instead of leaving a time
// for work that was not done.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The floor for compaction: the file copied to a scratch file, synced,
// renamed over the original, the directory synced.
double SyncedCopy(Inventory& inv) {
  MarkMiddle(inv);
  const std::filesystem::path from = inv.dir.path() / kDataFileName;
  const std::filesystem::path temp = inv.dir.path() / "Copy.Dat";
  auto t0 = Clock::now();
  int in = open(from.c_str(), O_RDONLY);
  Check(in >= 0, "open");
  // Seeking to the end yields the file's size. It also leaves the file position there, which does
  // not matter to pread, as it reads from the offset it is given.
  std::string bytes(static_cast<std::size_t>(lseek(in, 0, SEEK_END)), '\0');
  Check(pread(in, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "read");
  close(in);
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(out >= 0, "open");
  Check(write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
  // The data is synced before the rename, so that the final name cannot come to refer to contents
  // that have not reached the disk.
  Check(fsync(out) == 0, "fsync");
  close(out);
  Check(rename(temp.c_str(), from.c_str()) == 0, "rename");
  // The rename is a change to the directory, so the directory needs a sync of its own before the
  // new entry is durable.
  int d = open(inv.dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  Check(d >= 0 && fsync(d) == 0, "directory sync");
  close(d);
  return MsSince(t0);
}

std::string Cards(int n) {
  return std::to_string(n) + " cards";
}

}  // namespace

void LibraryRows(Options& o, const AddRow& add) {
  // The quick run only proves that every row still works.
  const int full = o.quick ? 2000 : kMaxRecords;
  // The full inventory and its two databases are built only if a row here needs them.
  if (o.WantsAny("sort", "search", "compact")) {
    Inventory inv(full);
    for (const SortField& s : kSortFields) {
      if (!o.Wants("sort")) break;
      const std::string sql = std::string("SELECT rowid FROM cards ORDER BY ") + ColumnOf(s.field);
      const std::string what = std::string("sort: ") + s.text + ", file to listing, " + Cards(full);
      auto ours = [&] { return SortFromFile(inv.file, s.field); };
      // The goal is the highest ratio of our time to the peer's that still passes: 4 ms against 10
      // ms gives 0.4 and meets 0.5. The on-disk row has no goal and is there for information.
      add(MakeRow(what, Alternate(o.rounds, ours, [&] { return SqlMs(*inv.memory, sql); }),
                  "SQLite ORDER BY, in memory", "ms", 0.5));
      add(MakeRow(what, Alternate(o.rounds, ours, [&] { return SqlMs(*inv.disk, sql); }),
                  "SQLite ORDER BY, on disk", "ms", std::nullopt));
      // Built once per field and shared by both sides, each of which copies it before sorting.
      const Listing built = Built(inv.file, s.field);
      add(MakeRow(
          std::string("sort: ") + s.text + ", keys only, " + Cards(full),
          Alternate(
              o.rounds, [&] { return SortOnly(built); }, [&] { return StableSortOnly(built); }),
          "std::stable_sort", "ms", 1.5));
    }
    for (const Criteria& c : kCriteria) {
      if (!o.Wants("search")) break;
      // The parameters and the SQL come from the same entries, so both sides look for the same
      // texts.
      const SearchParameters params = MakeSearchParameters(c.entries);
      const std::string sql = SearchSql(c);
      const std::string what = std::string("search: ") + c.name + ", " + Cards(full);
      auto ours = [&] { return SearchScan(inv.file, params); };
      add(MakeRow(what, Alternate(o.rounds, ours, [&] { return SqlMs(*inv.memory, sql); }),
                  "SQLite LIKE, in memory", "ms", 0.5));
      add(MakeRow(what, Alternate(o.rounds, ours, [&] { return SqlMs(*inv.disk, sql); }),
                  "SQLite LIKE, on disk", "ms", std::nullopt));
    }
    // Compaction comes last because it rewrites the data file that the sort and search rows read.
    if (o.Wants("compact"))
      add(MakeRow("compact: one card deleted, " + Cards(full),
                  Alternate(
                      o.rounds, [&] { return CompactOne(inv); }, [&] { return SyncedCopy(inv); }),
                  "copy + fsync + rename + directory sync", "ms", 1.5));
  }

  // The sort's worst case: regularly repeating keys, every size from 1000 to
  // 9999.
  if (o.Wants("sort")) {
    // The peer in this block is std::stable_sort, so the SQLite tables are left out.
    Inventory inv(full, testing::CardKind::kRegular, false);
    const Listing all = Built(inv.file, Field::kPosition);
    int worst_n = 0;
    // Starts below any possible time, so the first size is always taken. On a tie the smaller size
    // stays.
    double worst_ms = -1;
    for (int n = std::min(1000, full); n <= full; n += o.quick ? 250 : 1) {
      Listing l = all;
      l.count = n;
      // The better of two runs, so that one interruption by the system does not make a size look
      // like the worst.
      double ms = std::min(SortOnly(l), SortOnly(l));
      if (ms > worst_ms) {
        worst_ms = ms;
        worst_n = n;
      }
    }
    // This write is why the options come in by non-const reference. Main passes the same object on
    // to the sections that follow.
    o.worst_sort_size = worst_n;
    Listing l = all;
    l.count = worst_n;
    // The search above timed only our own sort, so the size it found is now measured again in
    // turns with the peer.
    add(MakeRow("sort: Position, repeating keys, worst size of " +
                    std::to_string(std::min(1000, full)) + "-" + std::to_string(full) + " (" +
                    Cards(worst_n) + ")",
                Alternate(
                    o.rounds, [&] { return SortOnly(l); }, [&] { return StableSortOnly(l); }),
                "std::stable_sort", "ms", 1.5));
    l.count = std::min(8192, full);
    add(MakeRow("sort: Position, repeating keys, " + Cards(l.count),
                Alternate(
                    o.rounds, [&] { return SortOnly(l); }, [&] { return StableSortOnly(l); }),
                "std::stable_sort", "ms", 1.5));
  }

  // Scaling: the same operations at other sizes (files of more than 9999
  // cards open, and are listed and searched whole).
  const std::vector<int> sizes =
      o.quick ? std::vector<int>{500, 12000} : std::vector<int>{1000, 3000, 9999, 100000};
  const SearchParameters one = MakeSearchParameters(kCriteria[0].entries);
  const std::string one_sql = SearchSql(kCriteria[0]);
  for (int n : o.Wants("scaling") ? sizes : std::vector<int>{}) {
    Inventory inv(n);
    // Only the 100000-card file gets fewer rounds, a third but at least 3: 15 rounds become 5, and
    // 6 become 3. The quick sizes stay below the limit and keep their single round.
    const int rounds = n > 20000 ? std::max(3, o.rounds / 3) : o.rounds;
    // The text ", scaling," in these names is what the filter in main.cpp looks for, so it must
    // stay exactly like this.
    add(MakeRow("sort: Team, file to listing, scaling, " + Cards(n),
                Alternate(
                    rounds, [&] { return SortFromFile(inv.file, Field::kTeam); },
                    [&] { return SqlMs(*inv.memory, "SELECT rowid FROM cards ORDER BY team"); }),
                "SQLite ORDER BY, in memory", "ms", std::nullopt));
    add(MakeRow("search: 1 criterion, scaling, " + Cards(n),
                Alternate(
                    rounds, [&] { return SearchScan(inv.file, one); },
                    [&] { return SqlMs(*inv.memory, one_sql); }),
                "SQLite LIKE, in memory", "ms", std::nullopt));
    add(MakeRow("compact: one card deleted, scaling, " + Cards(n),
                Alternate(
                    rounds, [&] { return CompactOne(inv); }, [&] { return SyncedCopy(inv); }),
                "copy + fsync + rename + directory sync", "ms", std::nullopt));
  }
}

}  // namespace stackard::bench
