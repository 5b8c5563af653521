#pragma once
// Checklists: the cards of a set, one CSV row each, held against the
// inventory; and the cards held more than once, for trading.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/csv.h"
#include "tools/companion/import.h"

namespace stackard::companion {

// A checklist is read a row at a time and keeps per set only what its
// progress shows, so that no checklist can fill the memory; past these it
// is refused.
inline constexpr long long kMaxChecklistCards = 1'000'000;
inline constexpr std::size_t kMaxChecklistSets = 10'000;

// One set: the same issue year, company and (when given) type set.
struct ChecklistSet {
  std::string year, company, type_set;  // as the set's first row gives them
  long long listed = 0;
  long long held = 0;
  // The set's missing cards in the checklist's store, first and last.
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t first_missing = kNone, last_missing = kNone;
  std::size_t widest_missing = 0;  // the longest missing card number
};

class Checklist {
 public:
  std::vector<ChecklistSet> sets;  // in the order of their first rows
  int refused_rows = 0;            // rows with a problem: any refuses the checklist

  bool Refused() const { return refused_rows > 0; }

  // The card number and player's name (code page 437, no blanks at the
  // ends) of each card of `set` not held, in collectors' order of their
  // numbers (CardNumberBefore), equal numbers in checklist order.
  void ForEachMissing(
      const ChecklistSet& set,
      const std::function<void(std::string_view number, std::string_view player)>& each) const;
  // Keeps a missing card of set `s`.
  void AddMissing(std::size_t s, std::string_view number, std::string_view player);

 private:
  // Each missing card as the offset of the next one of its set (kNone last),
  // then its number and its name, each behind its length; in pieces that
  // never move, so the store grows without copying itself.
  std::vector<std::string> pieces_;
  std::uint32_t used_ = 0;
};

// The cards owned, as a checklist's row looks them up: their keys alone,
// with the type set and without, each once; added a record at a time.
class HeldCards {
 public:
  void Add(const CardRecord& card);
  bool Has(const std::string& key, bool with_type_set) const {
    return (with_type_set ? with_type_set_ : without_).contains(key);
  }

 private:
  std::unordered_set<std::string> with_type_set_, without_;
  std::string key_;
};

// Takes the bytes of the checklist's header (its byte order mark included)
// and of each row not held, as they are given.
using RowBytesSink = std::function<void(std::string_view bytes)>;

// Reads a checklist: a header with the export's column names (IssueYear,
// IssueCompany and CardNumber at least), then one row per card, each held
// against `held`. A card is held when a card of the inventory with a
// quantity of 1 or more has the same issue year, company, type set (where
// the row gives one) and card number, the texts compared without blanks at
// either end and upper-cased as the search upper-cases them.
//
// A row that does not parse, a text with no code page 437 form or too long
// for its field, a missing year, company or card number: each is a problem
// given to `report`, and the checklist is refused. With `wanted`, the rows
// not held go there instead of into the sets' missing cards.
Checklist ReadChecklist(const CsvSource& source, const HeldCards& held, const ProblemSink& report,
                        const RowBytesSink& wanted = {});

// Each set's cards listed and owned, its percentage (rounded down, so 100%
// means complete) and its missing cards; UTF-8 text, given a set at a time.
void ChecklistReport(const Checklist& list, const RowBytesSink& out);

// The percentage of a set held, rounded down.
int PercentHeld(const ChecklistSet& set);

// The cards held more than once, counted a record at a time: of each card
// only its first record and its quantity are kept. Records are one card
// when their card numbers name one (neither blank nor "n/a") and their issue
// year, company, type set, card number and player's name agree, compared as
// above; only a quantity of 1 or more counts.
class SpareTally {
 public:
  void Add(const CardRecord& card);

  struct Spare {
    CardRecord card;  // the card's first record
    long long spares = 0;
  };
  // The copies beyond the first, in the order of each card's first record.
  std::vector<Spare> Spares() const;

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Spare> held_;  // each card's whole quantity
  std::string key_;
};

std::string SparesText(const SpareTally& tally);

// IssueYear, IssueCompany, TypeSet, CardNumber, PlayerName, Team, Position
// and Quantity, the number of spares: a file another collector can use as a
// checklist or import.
std::string SparesCsv(const SpareTally& tally);

}  // namespace stackard::companion
