#pragma once
// Cards for tests, benchmarks and the card-file tool: one card from its
// field texts, a run of numbered cards, the varied inventory, and the
// benchmark table's seeded inventories.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::testing {

// The ten fields of a card as texts; Quantity as a number.
struct CardValues {
  std::string year = "1989", company = "Topps", type_set = "Standard Issue", number = "1";
  int quantity = 1;
  std::string player = "Smith, John", team = "Atlanta Braves", position = "Pitcher";
  std::string phrases{}, comments{};  // {}: designated initializers may leave them out
};

CardRecord MakeCard(const CardValues& v);
// The bytes of a data file holding these cards.
std::string FileOf(const std::vector<CardRecord>& cards);

// Cards 1..count, each made from its number, in that order.
std::vector<CardRecord> Cards(int count, const std::function<CardValues(int)>& card);

// Cards 1..n told apart by their players, "Card 1" to "Card n".
std::vector<CardRecord> Numbered(int n);

// Card i of a varied inventory: five companies, six teams, four positions,
// years 1950-1994, long key phrases and comments.
CardValues VariedCard(int i);
// The data file of the varied cards 1..count.
std::string VariedFile(int count = kMaxRecords);

// The benchmark table's inventories. Seeded and byte-reproducible: the same
// count and kind always give the same file.
//  - varied: plausible cards with code page 437 letters, many equal keys
//    (teams, positions, years), blank and "n/a" fields;
//  - regular: every field repeating in a short fixed cycle, the pattern on
//    which Shell's sort with halving gaps slows down most.
enum class CardKind { kVaried, kRegular };

// splitmix64: the same numbers on every machine and library.
class Seeded {
 public:
  explicit Seeded(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& a) {
    return a[Below(N)];
  }

 private:
  std::uint64_t s_;
};

// The next varied card from `rng`.
CardRecord SeededCard(Seeded& rng);
// Card i of the regular inventory.
CardRecord RegularCard(int i);
// The whole inventory file: `count` records of 300 bytes.
std::string CardFile(int count, CardKind kind);

}  // namespace stackard::testing
