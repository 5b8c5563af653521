#pragma once
// Many short texts in little memory: each kept once, end to end in pieces
// that never move, and found again through an open-addressing table of
// 32-bit numbers. Some 12 bytes beyond the text per text, where a node of a
// std::map or a std::unordered_set with its std::string takes 60 to 90, so
// that a million different teams or cards fit in a few tens of megabytes.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stackard::companion {

inline std::size_t TextHash(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

// Texts of at most 255 bytes appended end to end, each found again by the
// place Add gave it.
class TextPieces {
 public:
  // Throws std::bad_alloc when the places are used up (4 GiB of texts).
  std::uint32_t Add(std::string_view text);
  std::string_view At(std::uint32_t place) const {
    const char* p = pieces_[place >> kPieceBits].data() + (place & (kPiece - 1));
    return {p + 1, static_cast<unsigned char>(*p)};
  }

 private:
  static constexpr int kPieceBits = 20;
  static constexpr std::size_t kPiece = std::size_t{1} << kPieceBits;
  std::vector<std::string> pieces_;
};

// An open-addressing table (linear probing, at most three quarters full) of
// numbers that stand for things kept elsewhere: the caller tells a number's
// hash and whether it is the one sought.
class NumberIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // The number for which `same` holds among those of `hash`, or kNone.
  template <typename Same>
  std::uint32_t Find(std::size_t hash, const Same& same) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t n = slots_[at];
      if (n == kNone) return kNone;
      if (same(n)) return n;
    }
  }
  // Adds `number` (not in the table) with its `hash`; `hash_of` gives the
  // hash of every number already in, for when the table grows.
  template <typename HashOf>
  void Insert(std::uint32_t number, std::size_t hash, const HashOf& hash_of) {
    if ((used_ + 1) * 4 > slots_.size() * 3) {
      std::vector<std::uint32_t> old(slots_.empty() ? 16 : slots_.size() * 2, kNone);
      old.swap(slots_);
      for (const std::uint32_t n : old) {
        if (n != kNone) Place(n, hash_of(n));
      }
    }
    Place(number, hash);
    ++used_;
  }

 private:
  void Place(std::uint32_t number, std::size_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] != kNone) at = (at + 1) & mask;
    slots_[at] = number;
  }
  std::vector<std::uint32_t> slots_;
  std::size_t used_ = 0;
};

// Distinct texts, numbered from 0 in the order first added.
class TextSet {
 public:
  // The text's number, and whether it was added now.
  std::pair<std::uint32_t, bool> Insert(std::string_view text);
  std::uint32_t Find(std::string_view text) const;  // NumberIndex::kNone when absent
  std::string_view Text(std::uint32_t number) const { return pieces_.At(places_[number]); }
  std::size_t Size() const { return places_.size(); }
  // Every number, its texts in byte order.
  std::vector<std::uint32_t> InTextOrder() const;

 private:
  TextPieces pieces_;
  std::vector<std::uint32_t> places_;  // of each number's text
  NumberIndex index_;
};

// Cards and quantities per text, in memory up to `budget` bytes and beyond
// that in sorted runs of an unnamed temporary file (in $TMPDIR), merged as
// they are read: any number of different texts is counted in bounded
// memory.
class TextTotals {
 public:
  static constexpr std::size_t kBudget = std::size_t{12} << 20;
  explicit TextTotals(std::size_t budget = kBudget) : budget_(budget) {}
  ~TextTotals();
  TextTotals(const TextTotals&) = delete;
  TextTotals& operator=(const TextTotals&) = delete;

  void Add(std::string_view text, long long cards, long long quantity);
  using Each = std::function<void(std::string_view text, long long cards, long long quantity)>;
  // Each text once, in byte order, with its totals; may be called again.
  // Throws FatalError when the temporary file fails.
  void ForEach(const Each& each) const;

 private:
  struct Totals {
    long long cards = 0, quantity = 0;
  };
  void Spill();
  std::size_t budget_;
  std::size_t used_ = 0;  // about what the texts in memory take
  TextSet texts_;
  std::deque<Totals> totals_;
  int fd_ = -1;
  std::uint64_t size_ = 0;                                     // of the file
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs_;  // where each begins and ends
};

}  // namespace stackard::companion
