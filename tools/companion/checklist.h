#pragma once
// Checklists: the cards of a set, one CSV row each, held against the
// inventory; and the cards held more than once, for trading.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/compact_text.h"
#include "tools/companion/csv.h"
#include "tools/companion/import.h"
#include "tools/companion/inventory_read.h"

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
// each once, found with the type set and without; added a record at a
// time. A key is the compared year, company, card number and type set, each
// behind its length; one without the type set is the same up to the number.
class HeldCards {
 public:
  void Add(const CardRecord& card);
  bool Has(const std::string& key, bool with_type_set) const;

 private:
  TextSet keys_;
  NumberIndex without_;  // the keys by their part before the type set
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
// only the number of its first record, its key's hash and its quantity are
// kept, the record read again from `records` when it is needed. Records are
// one card when their card numbers name one (neither blank nor "n/a") and
// their issue year, company, type set, card number and player's name agree,
// compared as above; only a quantity of 1 or more counts.
class SpareTally {
 public:
  explicit SpareTally(InventoryRecords& records) : records_(records) {}
  void Add(std::uint64_t number, const CardRecord& card);

  // Each card with copies beyond the first, in the order of its first
  // record: that record and the number of spares.
  void ForEachSpare(const std::function<void(const CardRecord& card, long long spares)>& each);

 private:
  struct Held {
    std::size_t hash;
    long long copies;      // the card's whole quantity
    std::uint64_t record;  // its first record
  };
  InventoryRecords& records_;
  std::deque<Held> held_;  // grows without moving
  NumberIndex index_;
  std::string key_, other_;
};

// The trade list, written in pieces: the total, then a table of the cards
// and their spares.
void WriteSparesText(SpareTally& tally, const RowBytesSink& write);

// IssueYear, IssueCompany, TypeSet, CardNumber, PlayerName, Team, Position
// and Quantity, the number of spares: a file another collector can use as a
// checklist or import. A row holds at most 32767 copies, as a quantity
// does; more go on further rows.
void WriteSparesCsv(SpareTally& tally, const RowBytesSink& write);

}  // namespace stackard::companion
