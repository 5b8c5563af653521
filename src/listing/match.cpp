#include "listing/match.h"

#include "store/quantity.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct UpperTable {
  std::array<char, 256> map{};
  UpperTable() {
    for (int c = 0; c < 256; ++c) {
      map[static_cast<std::size_t>(c)] = static_cast<char>(UpperCase(static_cast<std::uint8_t>(c)));
    }
  }
  char operator()(char c) const { return map[static_cast<std::uint8_t>(c)]; }
};

const UpperTable& Upper() {
  static const UpperTable table;
  return table;
}

constexpr int kWidestField = 74;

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
  return whole.find(part) != std::string_view::npos;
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
  char field[kWidestField];
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (!params.filled[i]) continue;
    Field f = kSearchLayout[i].field;
    if (f == Field::kQuantity) {
      if (card.Quantity() != params.quantity) return false;
      continue;
    }
    std::string_view stored = card.Text(f);
    if (f != Field::kIssueYear) {
      // a-z without a branch, so the loop runs many bytes at a time; the few
      // code page 437 small letters only where a byte above 127 occurs.
      unsigned high = 0;
      for (std::size_t k = 0; k < stored.size(); ++k) {
        auto c = static_cast<unsigned char>(stored[k]);
        high |= c;
        field[k] = static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
      }
      if (high & 0x80) {
        for (std::size_t k = 0; k < stored.size(); ++k) field[k] = up(stored[k]);
      }
      stored = std::string_view(field, stored.size());
    }
    if (!Occurs(stored, params.text[i])) return false;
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
