#include "tools/companion/compact_text.h"

#include <algorithm>
#include <new>

namespace stackard::companion {

std::uint32_t TextPieces::Add(std::string_view text) {
  const std::size_t size = 1 + text.size();
  if (pieces_.empty() || pieces_.back().size() + size > kPiece) {
    if (pieces_.size() == std::size_t{1} << (32 - kPieceBits)) throw std::bad_alloc();
    pieces_.emplace_back();
    pieces_.back().reserve(kPiece);
  }
  std::string& piece = pieces_.back();
  const auto place =
      static_cast<std::uint32_t>(((pieces_.size() - 1) << kPieceBits) | piece.size());
  piece += static_cast<char>(text.size());
  piece += text;
  return place;
}

std::pair<std::uint32_t, bool> TextSet::Insert(std::string_view text) {
  const std::size_t hash = TextHash(text);
  const std::uint32_t found = index_.Find(hash, [&](std::uint32_t n) { return Text(n) == text; });
  if (found != NumberIndex::kNone) return {found, false};
  if (places_.size() == NumberIndex::kNone) throw std::bad_alloc();
  const auto number = static_cast<std::uint32_t>(places_.size());
  places_.push_back(pieces_.Add(text));
  index_.Insert(number, hash, [this](std::uint32_t n) { return TextHash(Text(n)); });
  return {number, true};
}

std::uint32_t TextSet::Find(std::string_view text) const {
  return index_.Find(TextHash(text), [&](std::uint32_t n) { return Text(n) == text; });
}

std::vector<std::uint32_t> TextSet::InTextOrder() const {
  std::vector<std::uint32_t> order(places_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return Text(a) < Text(b); });
  return order;
}

void TextCounts::Add(std::string_view text, long long cards) {
  const auto [number, added] = texts_.Insert(text);
  if (added) cards_.push_back(0);
  cards_[number] += cards;
}

}  // namespace stackard::companion
