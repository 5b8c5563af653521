/*
 * Decides which cards satisfy the filled-in search rows. MakeSearchParameters turns the typed
 * entries into upper-cased texts and a quantity, and CardMatcher compiles those into text rows
 * with probes and scan plans. Mark then narrows a 64-bit set of candidate cards, first by quantity
 * and then row by row through Keep, and MatchingRecords turns the surviving bits into record
 * numbers. The case tables are constant and shared, so matchers can point into them.
 */
#include "listing/match.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "listing/field_scan.h"
#include "platform/cp437_case.h"
#include "store/quantity.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

// The upper-casing as a table, the identity beside it (Issue Year is
// compared as stored), and for every byte the bytes it is the upper case of.
struct CaseTables {
  std::array<std::uint8_t, 256> upper{};
  std::array<std::uint8_t, 256> same{};
  // For an upper-case byte u, the first source_count[u] entries of sources[u] are the bytes that
  // map to it, in ascending order.
  std::array<std::array<std::uint8_t, 2>, 256> sources{};
  std::array<int, 256> source_count{};
  bool fits = true;  // no byte is the upper case of more than two
  constexpr CaseTables() {
    for (int c = 0; c < 256; ++c) {
      const auto b = static_cast<std::uint8_t>(c);
      upper[b] = cp437::UpperCase(b);
      same[b] = b;
    }
    // The table is inverted here: 'A' collects 0x41 and then 0x61, while 'a' collects nothing,
    // because it maps to 'A' itself.
    for (int c = 0; c < 256; ++c) {
      const auto b = static_cast<std::uint8_t>(c);
      int& n = source_count[upper[b]];
      if (n == 2) {
        fits = false;
        continue;
      }
      sources[upper[b]][static_cast<std::size_t>(n++)] = b;
    }
  }
};

constexpr CaseTables kCase;
// A probe has room for two bytes per character. A third source would be dropped from it, and cards
// stored with that byte would be missed.
static_assert(kCase.fits);

const CaseTables& Tables() {
  return kCase;
}

}  // namespace

std::string UpperCased(std::string_view text) {
  const CaseTables& t = Tables();
  std::string out(text);
  // The cast to an unsigned byte matters where char is signed: codes from 0x80 up would otherwise
  // give a negative index.
  for (char& c : out) c = static_cast<char>(t.upper[static_cast<std::uint8_t>(c)]);
  return out;
}

std::string EmptyRowText(int width) {
  return std::string(static_cast<std::size_t>(width), static_cast<char>(cp::kDot));
}

bool Occurs(std::string_view whole, std::string_view part) {
  return whole.find(part) != std::string_view::npos;
}

SearchParameters MakeSearchParameters(const std::array<std::string, kFieldCount>& entries) {
  SearchParameters p;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::string& entry = entries[i];
    const SearchRow& row = kSearchLayout[i];
    // An empty row gets dots as its text, so filled, not the text, tells whether the row takes
    // part in the search.
    p.filled[i] = !entry.empty();
    if (p.filled[i]) ++p.filled_count;
    if (row.field == Field::kQuantity) {
      p.quantity = p.filled[i] ? QuantityValue(entry) : 0;
    }
    p.text[i] = p.filled[i] ? UpperCased(entry) : EmptyRowText(row.width);
  }
  return p;
}

// Compiles the rows once, so that scanning a card needs neither the parameters nor any case
// conversion of the search text.
CardMatcher::CardMatcher(const SearchParameters& params) {
  const CaseTables& t = Tables();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (!params.filled[i]) continue;
    const Field f = kSearchLayout[i].field;
    if (f == Field::kQuantity) {
      by_quantity_ = true;
      quantity_ = params.quantity;
      continue;
    }
    if (params.text[i].empty()) continue;  // occurs in every field
    TextRow& row = rows_[row_count_++];
    const RecordSpan span = RecordSpanOf(f);
    row.offset = static_cast<std::size_t>(span.offset);
    row.width = static_cast<std::size_t>(span.width);
    row.text = params.text[i];
    const bool as_stored = f == Field::kIssueYear;
    // The map points into the constant tables, so it stays valid when rows are sorted or the
    // matcher is copied.
    row.map = as_stored ? t.same.data() : t.upper.data();
    // The stored bytes that read as the character c.
    auto sources = [&](char c, std::uint8_t& a, std::uint8_t& b) {
      const auto u = static_cast<std::uint8_t>(c);
      const int n = as_stored ? 1 : t.source_count[u];
      // Nothing stored can read as this character, as with a small 'a' in a text compared after
      // upper-casing.
      if (n == 0) return false;
      a = as_stored ? u : t.sources[u][0];
      // A single source is given twice, since the probe always compares two bytes per character.
      b = as_stored || n == 1 ? a : t.sources[u][1];
      return true;
    };
    std::uint8_t f0 = 0, f1 = 0, s0 = 0, s1 = 0;
    const bool two = row.text.size() >= 2;
    const bool first = sources(row.text[0], f0, f1);
    const bool second = !two || sources(row.text[1], s0, s1);
    // One impossible row rules out every card, because all rows must hold. Mark then starts from
    // an empty set and the unfinished probe is not used.
    if (!first || !second || row.text.size() > row.width) never_ = true;
    row.probe.Set(f0, f1, two, s0, s1);
    row.short_text = row.text.size() <= 2;
    // The readable room runs to the end of the record, not of the field, so a chunk may read into
    // later fields. The plan's mask discards places where the text would no longer fit in the
    // field.
    row.plan = field_scan::ShortPlan::For<field_scan::FastChunk>(
        row.width, kRecordSize - row.offset, row.text.size());
  }
  // Every row must hold, so their order changes only how soon a card fails.
  std::stable_sort(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(row_count_),
                   [](const TextRow& a, const TextRow& b) { return a.width < b.width; });
}

std::uint64_t CardMatcher::Keep(const TextRow& row, const CardRecord* group, std::uint64_t live) {
  const std::size_t room = kRecordSize - row.offset;
  std::uint64_t kept = 0;
  if (row.short_text) {
    // Visits the set bits from the lowest up, clearing each in turn: a live value of binary 1010
    // tries cards 1 and 3 of the group.
    for (std::uint64_t left = live; left != 0; left &= left - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(left));
      const std::uint8_t* field = group[k].bytes().data() + row.offset;
      kept |= std::uint64_t{field_scan::HoldsShort<field_scan::FastChunk>(field, room, row.plan,
                                                                          row.probe)}
              << k;
    }
    return kept;
  }
  const auto* text = reinterpret_cast<const std::uint8_t*>(row.text.data());
  for (std::uint64_t left = live; left != 0; left &= left - 1) {
    const auto k = static_cast<unsigned>(std::countr_zero(left));
    const std::uint8_t* field = group[k].bytes().data() + row.offset;
    kept |= std::uint64_t{field_scan::Finds<field_scan::FastChunk>(
                field, row.width, room, text, row.text.size(), row.probe, row.map)}
            << k;
  }
  return kept;
}

bool CardMatcher::operator()(const CardRecord& card) const {
  std::uint64_t found = 0;
  Mark(&card, 1, &found);
  return found != 0;
}

void CardMatcher::Mark(const CardRecord* cards, std::size_t count, std::uint64_t* found) const {
  for (std::size_t first = 0; first < count; first += 64) {
    const CardRecord* group = cards + first;
    const std::size_t n = std::min<std::size_t>(64, count - first);
    // A full group is handled apart because shifting a 64-bit value by 64 is undefined. A last
    // group of 3 cards gives binary 111.
    std::uint64_t live = never_ ? 0 : n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    if (by_quantity_) {
      std::uint64_t kept = 0;
      for (std::size_t k = 0; k < n; ++k) {
        kept |= std::uint64_t{group[k].Quantity() == quantity_} << k;
      }
      live &= kept;
    }
    for (std::size_t r = 0; r < row_count_ && live != 0; ++r) live = Keep(rows_[r], group, live);
    // Written even when no card is left, so the caller's words need no clearing beforehand.
    found[first / 64] = live;
  }
}

std::vector<int> MatchingRecords(const SearchParameters& params,
                                 const std::vector<CardRecord>& records) {
  const CardMatcher matches(params);
  // Rounded up to whole words: 130 records take 3.
  std::vector<std::uint64_t> found((records.size() + 63) / 64);
  matches.Mark(records.data(), records.size(), found.data());
  std::vector<int> numbers;
  for (std::size_t w = 0; w < found.size(); ++w) {
    for (std::uint64_t left = found[w]; left != 0; left &= left - 1) {
      // Bit 5 of word 1 is record 64 + 5 + 1 = 70, as records count from 1.
      numbers.push_back(static_cast<int>(w * 64) + std::countr_zero(left) + 1);
    }
  }
  return numbers;
}

// Compiles the rule anew at each call; for many cards one CardMatcher should be kept.
bool Matches(const SearchParameters& params, const CardRecord& card) {
  return CardMatcher(params)(card);
}

}  // namespace stackard
