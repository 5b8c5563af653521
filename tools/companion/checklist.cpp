#include "tools/companion/checklist.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437_case.h"
#include "tools/companion/card_text.h"
#include "tools/companion/csv.h"

namespace stackard::companion {

namespace {

constexpr std::array<Field, 3> kRequired = {Field::kIssueYear, Field::kIssueCompany,
                                            Field::kCardNumber};

std::string_view TrimBoth(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// A text as the match compares it: no blanks at the ends, upper-cased.
std::string Compared(std::string_view s) {
  std::string out(TrimBoth(s));
  for (char& c : out) c = static_cast<char>(cp437::UpperCase(static_cast<std::uint8_t>(c)));
  return out;
}

// The parts one after the other, each behind its length, so no two lists of
// parts give the same key. A null part is a type set not given.
std::string CardKey(std::initializer_list<const std::string*> parts) {
  std::string key;
  for (const std::string* p : parts) {
    if (p == nullptr) {
      key += '\xFF';
      continue;
    }
    key += static_cast<char>(p->size());
    key += *p;
  }
  return key;
}

bool Has(const std::vector<Field>& columns, Field f) {
  return std::find(columns.begin(), columns.end(), f) != columns.end();
}

// Where the card of a row or a record belongs: with its type set, or
// without it for a row that gives none.
struct Identity {
  std::string year, company, type_set, number;
  std::string Key(bool with_type_set) const {
    return CardKey({&year, &company, with_type_set ? &type_set : nullptr, &number});
  }
};

Identity IdentityOf(const CardRecord& card) {
  return {Compared(card.Text(Field::kIssueYear)), Compared(card.Text(Field::kIssueCompany)),
          Compared(card.Text(Field::kTypeSet)), Compared(card.Text(Field::kCardNumber))};
}

}  // namespace

Checklist ReadChecklist(std::string_view csv) {
  Checklist list;
  CsvReader reader(TextSource(csv));
  std::vector<CsvRow> rows;
  for (CsvRow row; reader.Next(row);) rows.push_back(row);
  if (!reader.Foreign().empty()) {
    list.problems.push_back(
        {1, reader.Foreign() + "; save it as CSV in UTF-8 and give that as the checklist"});
    return list;
  }
  if (rows.empty()) {
    list.problems.push_back(
        {1, "no header row: the first line must name the columns (" + ColumnList() + ")"});
    return list;
  }
  list.columns = ReadColumns(rows.front(), list.problems);
  list.header_end = rows.front().end;
  if (!list.problems.empty()) return list;
  for (Field f : kRequired) {
    if (!Has(list.columns, f)) {
      list.problems.push_back({rows.front().line, "no " + std::string(NameOf(f)) +
                                                      " column: a checklist names IssueYear, "
                                                      "IssueCompany and CardNumber at least"});
    }
  }
  if (!list.problems.empty()) return list;
  if (rows.size() == 1) {
    list.problems.push_back({rows.front().line,
                             "the checklist lists no card: one row per card "
                             "follows the header"});
    return list;
  }

  const bool type_sets = Has(list.columns, Field::kTypeSet);
  std::unordered_map<std::string, std::size_t> set_of;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (!row.error.empty()) {
      list.problems.push_back({row.line, row.error});
      continue;
    }
    if (row.fields.size() != list.columns.size()) {
      list.problems.push_back({row.line, RowWidthProblem(row.fields.size(), list.columns.size())});
      continue;
    }
    ChecklistRow entry;
    entry.line = row.line;
    entry.begin = row.begin;
    entry.end = row.end;
    const std::size_t before = list.problems.size();
    for (std::size_t i = 0; i < list.columns.size(); ++i) {
      const Field f = list.columns[i];
      const std::string name(NameOf(f));
      Cp437Text converted = Utf8ToCp437(row.fields[i]);
      if (!converted.error.empty()) {
        list.problems.push_back({row.line, name + ": " + converted.error});
        continue;
      }
      const std::string_view text = TrimBoth(converted.bytes);
      const auto width = static_cast<std::size_t>(RecordSpanOf(f).width);
      if (f != Field::kQuantity && text.size() > width) {
        list.problems.push_back({row.line, name + " is " + std::to_string(text.size()) +
                                               " characters long; the field holds " +
                                               std::to_string(width)});
        continue;
      }
      entry.text[static_cast<std::size_t>(f)] = text;
    }
    for (Field f : kRequired) {
      if (list.problems.size() == before && entry.text[static_cast<std::size_t>(f)].empty()) {
        list.problems.push_back({row.line, "no " + std::string(NameOf(f)) + " given"});
      }
    }
    if (list.problems.size() != before) continue;

    auto text = [&entry](Field f) -> const std::string& {
      return entry.text[static_cast<std::size_t>(f)];
    };
    const bool given = type_sets && !text(Field::kTypeSet).empty();
    const std::string year = Compared(text(Field::kIssueYear));
    const std::string company = Compared(text(Field::kIssueCompany));
    const std::string type_set = Compared(text(Field::kTypeSet));
    const std::string set_key = CardKey({&year, &company, given ? &type_set : nullptr});
    auto [it, added] = set_of.try_emplace(set_key, list.sets.size());
    if (added) {
      list.sets.push_back({text(Field::kIssueYear),
                           text(Field::kIssueCompany),
                           given ? text(Field::kTypeSet) : "",
                           {},
                           0});
    }
    list.sets[it->second].rows.push_back(list.rows.size());
    list.rows.push_back(std::move(entry));
  }
  if (!list.problems.empty()) {
    list.rows.clear();
    list.sets.clear();
  }
  return list;
}

void MarkHeld(Checklist& list, const std::vector<CardRecord>& cards) {
  std::unordered_set<std::string> with_type_set, without;
  for (const CardRecord& card : cards) {
    const Identity id = IdentityOf(card);
    with_type_set.insert(id.Key(true));
    without.insert(id.Key(false));
  }
  const bool type_sets = Has(list.columns, Field::kTypeSet);
  for (ChecklistSet& set : list.sets) {
    set.held = 0;
    for (std::size_t r : set.rows) {
      ChecklistRow& row = list.rows[r];
      auto text = [&row](Field f) { return Compared(row.text[static_cast<std::size_t>(f)]); };
      const bool given = type_sets && !row.text[static_cast<std::size_t>(Field::kTypeSet)].empty();
      const Identity id{text(Field::kIssueYear), text(Field::kIssueCompany), text(Field::kTypeSet),
                        text(Field::kCardNumber)};
      row.held = given ? with_type_set.contains(id.Key(true)) : without.contains(id.Key(false));
      if (row.held) ++set.held;
    }
  }
}

int PercentHeld(const ChecklistSet& set) {
  if (set.rows.empty()) return 0;
  return static_cast<int>(static_cast<long long>(set.held) * 100 /
                          static_cast<long long>(set.rows.size()));
}

std::string ChecklistReport(const Checklist& list) {
  std::string out;
  for (const ChecklistSet& set : list.sets) {
    if (!out.empty()) out += '\n';
    std::string name = set.year + ", " + set.company;
    if (!set.type_set.empty()) name += ", " + set.type_set;
    out += "Set: " + Cp437ToUtf8(name) + '\n';
    const auto listed = static_cast<long long>(set.rows.size());
    out += "Cards listed: " + std::to_string(listed) + ", owned: " + std::to_string(set.held) +
           ", complete: " + std::to_string(PercentHeld(set)) + "%\n";
    if (set.held == listed) {
      out += "Missing: none\n";
      continue;
    }
    std::size_t number_w = std::string_view("Card #").size();
    for (std::size_t r : set.rows) {
      const ChecklistRow& row = list.rows[r];
      if (!row.held) {
        number_w =
            std::max(number_w, row.text[static_cast<std::size_t>(Field::kCardNumber)].size());
      }
    }
    out += "Missing: " + Plural(listed - set.held, "card", "cards") + "\n";
    out += "  " + PadRight("Card #", number_w) + "  Player's Name\n";
    for (std::size_t r : set.rows) {
      const ChecklistRow& row = list.rows[r];
      if (row.held) continue;
      std::string line =
          "  " + PadRight(row.text[static_cast<std::size_t>(Field::kCardNumber)], number_w) + "  " +
          Cp437ToUtf8(row.text[static_cast<std::size_t>(Field::kPlayerName)]);
      while (line.ends_with(' ')) line.pop_back();
      out += line + '\n';
    }
  }
  return out;
}

std::string WantList(std::string_view csv, const Checklist& list) {
  std::string out(csv.substr(0, list.header_end));
  for (const ChecklistRow& row : list.rows) {
    if (!row.held) out += csv.substr(row.begin, row.end - row.begin);
  }
  return out;
}

std::vector<Spare> FindSpares(const std::vector<CardRecord>& cards) {
  std::unordered_map<std::string, std::size_t> index;
  std::vector<Spare> copies;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    auto [it, added] = index.try_emplace(IdentityOf(cards[i]).Key(true), copies.size());
    if (added) copies.push_back({i, 0});
    copies[it->second].spares += std::max<long long>(cards[i].Quantity(), 0);
  }
  std::vector<Spare> spares;
  for (Spare s : copies) {
    if (s.spares > 1) spares.push_back({s.first, s.spares - 1});
  }
  return spares;
}

namespace {

constexpr std::array<Field, 7> kSpareFields = {
    Field::kIssueYear,  Field::kIssueCompany, Field::kTypeSet, Field::kCardNumber,
    Field::kPlayerName, Field::kTeam,         Field::kPosition};

}  // namespace

std::string SparesText(const std::vector<CardRecord>& cards) {
  const std::vector<Spare> spares = FindSpares(cards);
  long long total = 0;
  for (const Spare& s : spares) total += s.spares;
  std::string out = Plural(total, "spare", "spares") + " of " +
                    Plural(static_cast<long long>(spares.size()), "card", "cards") + "\n";
  if (spares.empty()) return out;
  static constexpr std::array<std::string_view, 7> kHeads = {
      "Issue year", "Issue company", "Type set", "Card #", "Player's name", "Team", "Position"};
  std::array<std::size_t, 7> width{};
  for (std::size_t k = 0; k < width.size(); ++k) {
    width[k] = kHeads[k].size();
    for (const Spare& s : spares) {
      width[k] = std::max(width[k], Trimmed(cards[s.first].Text(kSpareFields[k])).size());
    }
  }
  auto line = [&](auto cell, const std::string& count) {
    std::string text;
    for (std::size_t k = 0; k < width.size(); ++k) text += PadRight(cell(k), width[k]) + "  ";
    text += count;
    while (text.ends_with(' ')) text.pop_back();
    return text + '\n';
  };
  out += '\n';
  out += line([](std::size_t k) { return kHeads[k]; }, "Spares");
  for (const Spare& s : spares) {
    const CardRecord& card = cards[s.first];
    out += line([&](std::size_t k) { return Trimmed(card.Text(kSpareFields[k])); },
                std::to_string(s.spares));
  }
  return out;
}

std::string SparesCsv(const std::vector<CardRecord>& cards) {
  std::string out;
  for (Field f : kSpareFields) out += std::string(NameOf(f)) + ',';
  out += std::string(NameOf(Field::kQuantity)) + "\r\n";
  for (const Spare& s : FindSpares(cards)) {
    const CardRecord& card = cards[s.first];
    for (Field f : kSpareFields) out += CsvField(FieldUtf8(card, f)) + ',';
    out += std::to_string(s.spares) + "\r\n";
  }
  return out;
}

}  // namespace stackard::companion
