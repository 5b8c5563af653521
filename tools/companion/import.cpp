#include "tools/companion/import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/files.h"
#include "store/inventory_file.h"
#include "tools/companion/card_text.h"
#include "tools/companion/csv.h"
#include "tools/companion/inventory_read.h"

namespace stackard::companion {

namespace fs = std::filesystem;

std::string ColumnList() {
  std::string list;
  for (std::string_view name : kFieldNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

namespace {

// The columns of the header row; its problems reported.
std::vector<Field> ReadHeader(const CsvRow& header,
                              const std::function<void(int, std::string)>& report) {
  if (!header.error.empty()) {
    report(header.line, header.error);
    return {};
  }
  std::vector<Field> columns;
  std::array<bool, kFieldCount> seen{};
  for (const std::string& name : header.fields) {
    std::optional<Field> f = FieldNamed(name);
    if (!f) {
      report(header.line, "unknown column \"" + name + "\" (the columns are " + ColumnList() + ")");
      continue;
    }
    auto& was = seen[static_cast<std::size_t>(*f)];
    if (was) report(header.line, "the column " + std::string(NameOf(*f)) + " is named twice");
    was = true;
    columns.push_back(*f);
  }
  return columns;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A Quantity cell: empty is one copy; anything else must be a whole number
// that 16 bits hold, blanks around it allowed.
std::optional<std::int16_t> QuantityCell(std::string_view text) {
  if (text.empty()) return 1;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  const bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    if (value <= 32768) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

using Report = std::function<void(int line, std::string reason)>;

// One card from a well-formed row into `card`; false, with its problems
// reported, when the row is wrong. `text` is kept between rows.
bool ReadCard(const CsvRow& row, const std::vector<Field>& columns, const Report& report,
              CardRecord& card, Cp437Text& text) {
  bool ok = true;
  auto problem = [&](std::string reason) {
    ok = false;
    report(row.line, std::move(reason));
  };
  card.SetWhole("");
  card.SetQuantity(1);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Field f = columns[i];
    const std::string& cell = row.fields[i];
    Utf8ToCp437(cell, text);
    if (!text.error.empty()) {
      problem(std::string(NameOf(f)) + ": " + text.error);
      continue;
    }
    const std::string_view converted = text.bytes;
    if (f == Field::kQuantity) {
      if (std::optional<std::int16_t> q = QuantityCell(converted)) {
        card.SetQuantity(*q);
      } else {
        problem("Quantity \"" + cell + "\" is not a whole number from -32768 to 32767");
      }
      continue;
    }
    // Blanks past the width are what the field is filled with anyway.
    std::string_view stored = converted;
    const auto width = static_cast<std::size_t>(RecordSpanOf(f).width);
    if (stored.size() > width) {
      std::size_t end = stored.find_last_not_of(' ');
      stored = stored.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    if (stored.size() > width) {
      problem(std::string(NameOf(f)) + " is " + std::to_string(stored.size()) +
              " characters long; the field holds " + std::to_string(width));
      continue;
    }
    card.SetText(f, stored);
  }
  // The mark is the first six bytes: such a card would vanish, unasked,
  // at the next deletion of any other.
  if (ok && IsMarked(card)) {
    problem("IssueYear and IssueCompany begin \"" + std::string(kDeleteMark) +
            "\", which marks a deleted card: Stackard would drop it at its next deletion");
  }
  return ok;
}

}  // namespace

std::vector<Field> ReadColumns(const CsvRow& header, std::vector<ImportProblem>& problems) {
  return ReadHeader(header, [&](int line, std::string reason) {
    problems.push_back({line, std::move(reason)});
  });
}

std::string RowWidthProblem(std::size_t fields, std::size_t columns) {
  return "the row has " + Plural(static_cast<long long>(fields), "field", "fields") +
         "; the header names " + std::to_string(columns);
}

void CheckImport(CsvReader& csv, int held, const ProblemSink& sink, const CardSink& take,
                 int* empty) {
  bool refused = false;
  const Report report = [&](int line, std::string reason) {
    refused = true;
    sink({line, std::move(reason)});
  };
  const auto past_bound = [&](const CsvRow& row) {
    report(row.line, "the file has more than " + std::to_string(kMaxImportLines) + " lines, and " +
                         std::to_string(kMaxRecords) + " cards need no more than " +
                         std::to_string(kMaxRecords + 1) + "; it is read no further");
  };
  CsvRow row;
  const bool header = csv.Next(row);
  if (header && row.past_bound) return past_bound(row);
  if (!csv.Foreign().empty()) {
    return report(0, csv.Foreign() + "; save it as CSV in UTF-8 and import that");
  }
  if (!header) {
    return report(1, "no header row: the first line must name the columns (" + ColumnList() + ")");
  }
  const std::vector<Field> columns = ReadHeader(row, report);
  if (refused) return;

  CardRecord card;
  Cp437Text text;
  long long count = held;  // an old file may hold any number: no overflow past it
  while (csv.Next(row)) {
    if (row.past_bound) return past_bound(row);
    // A spreadsheet writes its formatted empty rows as bare commas: no
    // card. A quoted empty field is one written on purpose.
    if (row.error.empty() && !row.quoted &&
        std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& f) { return f.empty(); })) {
      if (empty) ++*empty;
      continue;
    }
    // No row past the limit is read: the file is refused here.
    if (++count > kMaxRecords) {
      return report(row.line, "the inventory would pass " + std::to_string(kMaxRecords) +
                                  " cards (it holds " + std::to_string(held) +
                                  "; this row is card " + std::to_string(count) + ")");
    }
    if (!row.error.empty()) {
      report(row.line, row.error);
    } else if (row.fields.size() != columns.size()) {
      report(row.line, RowWidthProblem(row.fields.size(), columns.size()));
    } else if (ReadCard(row, columns, report, card, text) && !refused) {
      take(card);
    }
  }
}

ImportPlan PlanImport(std::string_view csv, int held) {
  ImportPlan plan;
  CsvReader reader(TextSource(csv), kMaxImportLines);
  CheckImport(
      reader, held, [&](const ImportProblem& p) { plan.problems.push_back(p); },
      [&](const CardRecord& card) { plan.cards.push_back(card); }, &plan.empty_rows);
  if (!plan.problems.empty()) plan.cards.clear();
  return plan;
}

namespace {

// The records the inventory file holds, counted by its length alone; -1
// when there is no such file yet.
int HeldRecords(const fs::path& data) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(data, ec);
  if (ec) return -1;  // anything but a missing file was refused when it was located
  return static_cast<int>(std::min<std::uintmax_t>(size / kRecordSize, INT_MAX));
}

// The new inventory as the rows are read: the cards held (when appending),
// then those of the rows, written to the scratch file a block at a time, so
// that no more than a block is ever held. The scratch file is made only
// once a block's worth of cards has come, and put in place only by the
// caller, once it is sealed.
class NewInventory {
 public:
  NewInventory(InventoryFile& file, FileOps& ops, bool keep_held)
      : file_(file), ops_(ops), keep_held_(keep_held) {}

  void Add(const CardRecord& card) {
    out_.append(card.Whole());
    if (out_.size() >= kCompactBlockBytes) Flush();
  }

  // Everything written and synced, the scratch file closed.
  void Seal() {
    Flush();
    temp_->Write(out_);
    out_.clear();
    temp_->SyncAndClose();
  }
  TempFile& Temp() { return *temp_; }

 private:
  // Writes the whole blocks gathered; the held cards go first.
  void Flush() {
    if (!temp_) Start();
    WriteBlocks();
  }
  void Start() {
    temp_.emplace(file_.Dir(), ops_, OwnershipOf(file_));
    std::string added = std::move(out_);
    out_.clear();
    const int held = keep_held_ && file_.IsOpen() ? file_.RecordCount() : 0;
    std::vector<CardRecord> block(InventoryFile::kReadBlockRecords);
    for (int first = 1; first <= held; first += InventoryFile::kReadBlockRecords) {
      const int count = std::min(InventoryFile::kReadBlockRecords, held - first + 1);
      file_.ReadRange(first, count, block.data());
      for (int k = 0; k < count; ++k) out_.append(block[static_cast<std::size_t>(k)].Whole());
      WriteBlocks();
    }
    out_.append(added);
  }
  void WriteBlocks() {
    std::size_t at = 0;
    for (; out_.size() - at >= kCompactBlockBytes; at += kCompactBlockBytes) {
      temp_->Write(std::string_view(out_).substr(at, kCompactBlockBytes));
    }
    out_.erase(0, at);
  }

  InventoryFile& file_;
  FileOps& ops_;
  bool keep_held_;
  std::optional<TempFile> temp_;
  std::string out_;  // not yet written
};

// A card as the export and the import carry it: a text's zero byte is
// written out as a blank and comes back as one.
std::string CardKey(const CardRecord& card) {
  std::string key(card.Whole());
  const RecordSpan q = RecordSpanOf(Field::kQuantity);
  for (std::size_t i = 0; i < key.size(); ++i) {
    const bool quantity =
        i >= static_cast<std::size_t>(q.offset) && i < static_cast<std::size_t>(q.offset + q.width);
    if (!quantity && key[i] == '\0') key[i] = ' ';
  }
  return key;
}

// The file's cards held against the inventory's: how many of them it held
// already, each held card paired with one card of the file at most. At most
// 9999 cards, whatever the size of the inventory, which is read a block at
// a time.
class FileCards {
 public:
  explicit FileCards(bool keep_order) : keep_order_(keep_order) {}

  void Add(const CardRecord& card) {
    ++count_;
    ++left_[CardKey(card)];
    if (keep_order_) order_.push_back(card);
  }
  int Count() const { return count_; }

  // Counts the cards held in `outcome` (held, matched); true when the file
  // holds exactly the cards kept in order, byte for byte.
  bool CompareWith(const fs::path& data, ImportOutcome& outcome) {
    std::size_t at = 0;
    bool same = keep_order_;
    ForEachRecordOf(data, [&](const CardRecord& r) {
      same = same && at < order_.size() && r.Whole() == order_[at].Whole();
      ++at;
      if (IsMarked(r)) return;
      if (outcome.held < INT_MAX) ++outcome.held;
      const auto it = left_.find(CardKey(r));
      if (it == left_.end() || it->second == 0) return;
      --it->second;
      ++outcome.matched;
    });
    std::error_code ec;
    return same && at == order_.size() &&
           fs::file_size(data, ec) == static_cast<std::uintmax_t>(at) * kRecordSize && !ec;
  }

 private:
  bool keep_order_;
  int count_ = 0;
  std::unordered_map<std::string, int> left_;  // of each card, the copies not yet paired
  std::vector<CardRecord> order_;
};

// Where the replaced inventory is kept: beside it, under the name any
// letter case of which is there already. Anything but a regular file of
// that name is refused, never replaced.
fs::path BackupOf(const fs::path& data) {
  fs::path bak = FindFileIgnoringCase(data.parent_path(), kBackupFileName);
  struct stat st {};
  if (::lstat(bak.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    throw FatalError("\"" + bak.filename().string() +
                     "\", where the old inventory is kept, is not a regular file; remove it");
  }
  return bak;
}

[[noreturn]] void Unchanged(const std::string& what) {
  throw InventoryUnchanged(what + "; the inventory file is unchanged");
}

// The sealed new inventory put in place of `data`, the old file itself
// kept as `bak`: in one step where the file system can trade two names,
// else under its second name before the new one replaces it. At every
// moment `data` is a whole inventory, the old one or the new one. Problems
// after the new one is in place go to `warnings`.
void ReplaceKeepingOld(TempFile& temp, const fs::path& data, const fs::path& bak, FileOps& ops,
                       std::vector<std::string>& warnings) {
  if (temp.ExchangeWith(data)) {
    const fs::path scratch = data.parent_path() / kTempFileName;
    if (ops.Rename(scratch.c_str(), bak.c_str()) != 0) {
      warnings.push_back("cannot rename the old inventory to \"" + bak.filename().string() +
                         "\" (" + std::strerror(errno) + "); it is kept as \"" + kTempFileName +
                         "\", which the next deletion or import replaces");
    }
    return;
  }
  if (ops.Unlink(bak.c_str()) != 0 && errno != ENOENT) {
    Unchanged("cannot remove the old \"" + bak.filename().string() + "\": " + std::strerror(errno));
  }
  if (ops.Link(data.c_str(), bak.c_str()) != 0) {
    Unchanged("cannot keep the inventory as \"" + bak.filename().string() +
              "\": " + std::strerror(errno));
  }
  try {
    temp.RenameOver(data);
  } catch (const FatalError&) {
    ::unlink(bak.c_str());  // the inventory keeps its one name
    throw;
  }
}

}  // namespace

ImportOutcome ImportCsv(const fs::path& dir, const CsvSource& csv, FileOps& ops,
                        const ProblemSink& report, const ImportOptions& options) {
  ImportOutcome outcome;
  const bool replace = options.mode == ImportMode::kReplace;
  fs::path data;
  std::optional<InstanceLock> lock;
  std::optional<InventoryFile> file;
  std::optional<NewInventory> made;
  int held_records = -1;
  try {
    RequireDirectory(dir);
    // A linked inventory is worked on where it really is, and locked there.
    data = LocateInventory(dir);
    lock.emplace(data.parent_path());
    if (!lock->Acquired()) {
      outcome.locked_out = true;
      return outcome;
    }
    held_records = HeldRecords(data);
    if (replace && held_records >= 0) outcome.backup = BackupOf(data);
    // Opened only when it exists and its cards are kept: no inventory file
    // is made, not even an empty one, before the scratch file holding every
    // card is renamed to its name.
    file.emplace(dir);
    file->UseLocated(data);
    if (held_records >= 0 && !replace && !options.dry_run) file->Open();
    if (!options.dry_run) made.emplace(*file, ops, !replace);
    FileCards cards(replace);
    CsvReader reader(csv, kMaxImportLines);
    CheckImport(
        reader, replace ? 0 : std::max(held_records, 0),
        [&](const ImportProblem& p) {
          ++outcome.refused;
          if (report) {
            report(p);
          } else {
            outcome.problems.push_back(p);
          }
        },
        [&](const CardRecord& card) {
          if (outcome.refused > 0) return;
          if (made) made->Add(card);
          cards.Add(card);
        },
        &outcome.empty_rows);
    if (outcome.refused > 0) return outcome;
    outcome.added = cards.Count();
    outcome.total = replace ? outcome.added : std::max(held_records, 0) + outcome.added;
    outcome.same = cards.CompareWith(data, outcome) && held_records >= 0;
    const bool nothing_to_do =
        replace ? outcome.same || (held_records < 0 && outcome.added == 0) : outcome.added == 0;
    if (options.dry_run || nothing_to_do) return outcome;
    made->Seal();
  } catch (const InventoryUnchanged&) {
    throw;
  } catch (const FatalError& e) {
    throw FatalError(std::string(e.what()) + "; nothing was written");
  }
  if (replace && held_records >= 0) {
    ReplaceKeepingOld(made->Temp(), data, outcome.backup, ops, outcome.warnings);
  } else {
    made->Temp().RenameOver(data);
  }
  outcome.written = true;
  outcome.access_note = made->Temp().AccessNote();
  made.reset();
  try {
    ReopenReplaced(*file, ops);
  } catch (const FatalError& e) {
    outcome.warnings.push_back(std::string(e.what()) +
                               "; the new inventory is in place, but a crash before the system "
                               "writes the directory may bring back the old one");
  }
  return outcome;
}

ImportOutcome ImportCsv(const fs::path& dir, std::string_view csv, FileOps& ops,
                        const ImportOptions& options) {
  return ImportCsv(dir, TextSource(csv), ops, {}, options);
}

}  // namespace stackard::companion
