#pragma once
// The rule by which the certain-items search picks cards: every filled-in
// row must be found in its card field (text rows as a substring, without
// regard to case) or equal it (Quantity).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/field_scan.h"
#include "store/card_record.h"

namespace stackard {

// One row of the search screen; the rows are in the order of the card fields.
struct SearchRow {
  int row;    // screen row
  int width;  // most characters the user can type
  const char* label;
  Field field;
};

// From the field table.
inline constexpr std::array<SearchRow, kFieldCount> kSearchLayout = [] {
  std::array<SearchRow, kFieldCount> rows{};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const CardField& f = kCardFields[k];
    rows[k] = {f.search_row, f.search_width, SearchLabelOf(f.field), f.field};
  }
  return rows;
}();

inline constexpr int kSearchLabelCol = 16;
inline constexpr int kSearchEntryCol = 31;

struct SearchParameters {
  // Per row: the entry upper-cased, or for an empty row its width in dots.
  std::array<std::string, kFieldCount> text;
  std::array<bool, kFieldCount> filled{};
  std::int16_t quantity = 0;  // value of the Quantity entry, 0 when empty
  int filled_count = 0;
};

// An empty row as it is shown and kept: `width` dots.
std::string EmptyRowText(int width);

// The upper-casing of search texts and card fields: a-z and the seven CP437
// small letters with capitals; nothing else changes.
std::string UpperCased(std::string_view text);

// True when `part` occurs at some place of `whole`, by character code.
bool Occurs(std::string_view whole, std::string_view part);

// The parameters for the ten entries as typed (empty = row not filled in).
SearchParameters MakeSearchParameters(const std::array<std::string, kFieldCount>& entries);

// The rule made ready for a scan of many cards: the filled-in rows alone,
// each text with the bytes its first two characters can be stored as, so
// that a field is looked through many places at once and read through the
// upper-casing only where the text could begin (listing/field_scan.h).
class CardMatcher {
 public:
  explicit CardMatcher(const SearchParameters& params);
  // Whether the card satisfies every filled-in row. Issue Year is compared
  // as stored; the other text fields after upper-casing.
  bool operator()(const CardRecord& card) const;
  // The same for `count` cards at once: bit k % 64 of found[k / 64] is set
  // when cards[k] satisfies the rule. Each row is tried only on the cards
  // every row before it kept, 64 at a time, so that how a card fares steers
  // no branch of the scan.
  void Mark(const CardRecord* cards, std::size_t count, std::uint64_t* found) const;

 private:
  struct TextRow {
    std::size_t offset = 0;  // of the field in the record
    std::size_t width = 0;
    std::string text;           // as searched for (upper-cased)
    const std::uint8_t* map{};  // read through: the upper-casing, or none
    field_scan::Probe probe;
    bool short_text = false;     // one or two characters: the probe alone decides
    field_scan::ShortPlan plan;  // for a short text
  };
  // Of the cards of `group` whose bits are set in `live`, those with the row.
  static std::uint64_t Keep(const TextRow& row, const CardRecord* group, std::uint64_t live);

  bool never_ = false;  // a row no stored field can satisfy
  bool by_quantity_ = false;
  std::int16_t quantity_ = 0;
  std::array<TextRow, kFieldCount> rows_;  // the filled text rows, narrowest field first
  std::size_t row_count_ = 0;
};

// The same for one card.
bool Matches(const SearchParameters& params, const CardRecord& card);

// The numbers (from 1) of the matching records, in file order.
std::vector<int> MatchingRecords(const SearchParameters& params,
                                 const std::vector<CardRecord>& records);

}  // namespace stackard
