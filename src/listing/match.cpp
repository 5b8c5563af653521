#include "listing/match.h"

#include "platform/cp437_case.h"
#include "store/quantity.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct UpperTable {
  std::array<char, 256> map{};
  UpperTable() {
    for (int c = 0; c < 256; ++c) {
      map[static_cast<std::size_t>(c)] =
          static_cast<char>(cp437::UpperCase(static_cast<std::uint8_t>(c)));
    }
  }
  char operator()(char c) const { return map[static_cast<std::uint8_t>(c)]; }
};

const UpperTable& Upper() {
  static const UpperTable table;
  return table;
}

// Whether `part` occurs in `stored` read through `map` (the upper-casing, or
// none), without making the mapped copy. The fields are short: a plain loop
// beats a call to memchr per field.
template <typename Map>
bool OccursAs(std::string_view stored, std::string_view part, const Map& map) {
  if (part.size() > stored.size()) return false;
  if (part.empty()) return true;
  const char first = part.front();
  const std::size_t last = stored.size() - part.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (map(stored[i]) != first) continue;
    std::size_t k = 1;
    while (k < part.size() && map(stored[i + k]) == part[k]) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

}  // namespace

std::string UpperCased(std::string_view text) {
  const UpperTable& up = Upper();
  std::string out(text);
  for (char& c : out) c = up(c);
  return out;
}

std::string EmptyRowText(int width) {
  return std::string(static_cast<std::size_t>(width), static_cast<char>(cp::kDot));
}

bool Occurs(std::string_view whole, std::string_view part) {
  return OccursAs(whole, part, [](char c) { return c; });
}

SearchParameters MakeSearchParameters(const std::array<std::string, kFieldCount>& entries) {
  SearchParameters p;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::string& entry = entries[i];
    const SearchRow& row = kSearchLayout[i];
    p.filled[i] = !entry.empty();
    if (p.filled[i]) ++p.filled_count;
    if (row.field == Field::kQuantity) {
      p.quantity = p.filled[i] ? QuantityValue(entry) : 0;
    }
    p.text[i] = p.filled[i] ? UpperCased(entry) : EmptyRowText(row.width);
  }
  return p;
}

bool Matches(const SearchParameters& params, const CardRecord& card) {
  const UpperTable& up = Upper();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (!params.filled[i]) continue;
    Field f = kSearchLayout[i].field;
    if (f == Field::kQuantity) {
      if (card.Quantity() != params.quantity) return false;
      continue;
    }
    std::string_view stored = card.Text(f);
    bool found = f == Field::kIssueYear ? Occurs(stored, params.text[i])
                                        : OccursAs(stored, params.text[i], up);
    if (!found) return false;
  }
  return true;
}

std::vector<int> MatchingRecords(const SearchParameters& params,
                                 const std::vector<CardRecord>& records) {
  std::vector<int> found;
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (Matches(params, records[r])) found.push_back(static_cast<int>(r) + 1);
  }
  return found;
}

}  // namespace stackard
