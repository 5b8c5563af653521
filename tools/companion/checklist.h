#pragma once
// Checklists: the cards of a set, one CSV row each, held against the
// inventory; and the cards held more than once, for trading.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/import.h"

namespace stackard::companion {

struct ChecklistRow {
  int line = 0;
  std::size_t begin = 0, end = 0;             // the row's bytes in the checklist
  std::array<std::string, kFieldCount> text;  // code page 437, blanks at the ends removed
  bool held = false;
};

// One set: the same issue year, company and (when given) type set.
struct ChecklistSet {
  std::string year, company, type_set;  // as the set's first row gives them
  std::vector<std::size_t> rows;        // into Checklist::rows, in checklist order
  int held = 0;
};

struct Checklist {
  std::vector<Field> columns;
  std::size_t header_end = 0;  // the header's bytes (a byte order mark included)
  std::vector<ChecklistRow> rows;
  std::vector<ChecklistSet> sets;       // in the order of their first rows
  std::vector<ImportProblem> problems;  // any of them refuses the checklist
};

// Reads a checklist: a header with the export's column names (IssueYear,
// IssueCompany and CardNumber at least), then one row per card. A row that
// does not parse, a text with no code page 437 form or too long for its
// field, a missing year, company or card number: each is a problem.
Checklist ReadChecklist(std::string_view csv);

// Marks the rows whose card the inventory holds: a card with the same issue
// year, company, type set (where the row gives one) and card number, the
// texts compared without blanks at either end and upper-cased as the search
// upper-cases them. Counts each set's held rows.
void MarkHeld(Checklist& list, const std::vector<CardRecord>& cards);

// Each set's cards listed and owned, its percentage (rounded down, so 100%
// means complete) and its missing cards; UTF-8 text.
std::string ChecklistReport(const Checklist& list);

// The checklist's header and its rows not held, byte for byte as given.
std::string WantList(std::string_view csv, const Checklist& list);

// The percentage of a set held, rounded down.
int PercentHeld(const ChecklistSet& set);

// A card held more than once: the records of one card (same year, company,
// type set and number, compared as above) and the copies beyond the first.
struct Spare {
  std::size_t first = 0;  // the card's first record, from 0
  long long spares = 0;
};
// In the order of each card's first record; quantities below 0 count as 0.
std::vector<Spare> FindSpares(const std::vector<CardRecord>& cards);

std::string SparesText(const std::vector<CardRecord>& cards);

// IssueYear, IssueCompany, TypeSet, CardNumber, PlayerName, Team, Position
// and Quantity, the number of spares: a file another collector can use as a
// checklist or import.
std::string SparesCsv(const std::vector<CardRecord>& cards);

}  // namespace stackard::companion
