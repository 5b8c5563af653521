#include "tools/companion/import.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "platform/files.h"
#include "store/inventory_file.h"
#include "store/quantity.h"
#include "tools/companion/card_text.h"
#include "tools/companion/csv.h"
#include "tools/companion/inventory_read.h"

namespace stackard::companion {

namespace fs = std::filesystem;

namespace {

// One card from a well-formed row, or nothing with its problems added.
std::optional<CardRecord> ReadCard(const CsvRow& row, const std::vector<Field>& columns,
                                   std::vector<ImportProblem>& problems) {
  std::size_t before = problems.size();
  CardRecord card;
  for (Field f : kAllFields) {
    if (f != Field::kQuantity) card.SetText(f, "");
  }
  card.SetQuantity(1);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Field f = columns[i];
    const std::string& text = row.fields[i];
    Cp437Text converted = Utf8ToCp437(text);
    std::string name(NameOf(f));
    if (!converted.error.empty()) {
      problems.push_back({row.line, name + ": " + converted.error});
      continue;
    }
    if (f == Field::kQuantity) {
      if (!text.empty()) card.SetQuantity(QuantityValue(converted.bytes));
      continue;
    }
    // Blanks past the width are what the field is filled with anyway.
    std::string_view stored = converted.bytes;
    const auto width = static_cast<std::size_t>(RecordSpanOf(f).width);
    if (stored.size() > width) {
      std::size_t end = stored.find_last_not_of(' ');
      stored = stored.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    if (stored.size() > width) {
      problems.push_back({row.line, name + " is " + std::to_string(stored.size()) +
                                        " characters long; the field holds " +
                                        std::to_string(width)});
      continue;
    }
    card.SetText(f, stored);
  }
  if (problems.size() != before) return std::nullopt;
  return card;
}

}  // namespace

std::string ColumnList() {
  std::string list;
  for (std::string_view name : kFieldNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

std::vector<Field> ReadColumns(const CsvRow& header, std::vector<ImportProblem>& problems) {
  if (!header.error.empty()) {
    problems.push_back({header.line, header.error});
    return {};
  }
  std::vector<Field> columns;
  std::array<bool, kFieldCount> seen{};
  for (const std::string& name : header.fields) {
    std::optional<Field> f = FieldNamed(name);
    if (!f) {
      problems.push_back(
          {header.line, "unknown column \"" + name + "\" (the columns are " + ColumnList() + ")"});
      continue;
    }
    auto& was = seen[static_cast<std::size_t>(*f)];
    if (was) {
      problems.push_back(
          {header.line, "the column " + std::string(NameOf(*f)) + " is named twice"});
    }
    was = true;
    columns.push_back(*f);
  }
  return columns;
}

ImportPlan PlanImport(std::string_view csv, int held) {
  ImportPlan plan;
  std::vector<CsvRow> rows = ParseCsv(csv);
  if (rows.empty()) {
    plan.problems.push_back(
        {1, "no header row: the first line must name the columns (" + ColumnList() + ")"});
    return plan;
  }
  std::vector<Field> columns = ReadColumns(rows.front(), plan.problems);
  if (!plan.problems.empty()) return plan;

  int count = held;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (++count == kMaxRecords + 1) {
      plan.problems.push_back({row.line, "the inventory would pass " + std::to_string(kMaxRecords) +
                                             " cards (it holds " + std::to_string(held) +
                                             "; this row is card " + std::to_string(count) + ")"});
    }
    if (!row.error.empty()) {
      plan.problems.push_back({row.line, row.error});
    } else if (row.fields.size() != columns.size()) {
      plan.problems.push_back({row.line, "the row has " + std::to_string(row.fields.size()) +
                                             " fields; the header names " +
                                             std::to_string(columns.size())});
    } else if (std::optional<CardRecord> card = ReadCard(row, columns, plan.problems)) {
      plan.cards.push_back(*card);
    }
  }
  if (!plan.problems.empty()) plan.cards.clear();
  return plan;
}

ImportOutcome ImportCsv(const fs::path& dir, std::string_view csv, FileOps& ops) {
  ImportOutcome outcome;
  RequireDirectory(dir);
  // A linked inventory is worked on where it really is, and locked there.
  const fs::path data = LocateInventory(dir);
  InstanceLock lock(data.parent_path());
  if (!lock.Acquired()) {
    outcome.locked_out = true;
    return outcome;
  }
  std::vector<CardRecord> held = ReadInventory(dir);
  ImportPlan plan = PlanImport(csv, static_cast<int>(held.size()));
  outcome.problems = std::move(plan.problems);
  outcome.total = static_cast<int>(held.size());
  if (!outcome.problems.empty() || plan.cards.empty()) return outcome;

  std::string bytes;
  bytes.reserve((held.size() + plan.cards.size()) * kRecordSize);
  for (const CardRecord& card : held) bytes.append(card.Whole());
  for (const CardRecord& card : plan.cards) bytes.append(card.Whole());

  bool existed = fs::exists(data);
  InventoryFile file(dir);
  file.UseLocated(data);
  file.Open();
  try {
    ReplaceInventory(file, bytes, ops);
  } catch (const InventoryUnchanged&) {
    // The opening created the file; a refused import leaves no empty one.
    if (!existed) {
      file.Close();
      ::unlink(file.Path().c_str());
    }
    throw;
  }
  outcome.added = static_cast<int>(plan.cards.size());
  outcome.total = file.RecordCount();
  return outcome;
}

}  // namespace stackard::companion
