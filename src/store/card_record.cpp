/*
 * Reads and writes the fields in place in the record's byte array, at the offsets of the field
 * table. The texts handed out are views into that array, so they show later changes and must not
 * outlive the record.
 */
#include "store/card_record.h"

#include <algorithm>
#include <cstring>

namespace stackard {

std::string_view CardRecord::Text(Field f) const {
  RecordSpan s = RecordSpanOf(f);
  return {reinterpret_cast<const char*>(bytes_.data()) + s.offset,
          static_cast<std::size_t>(s.width)};
}

void CardRecord::SetText(Field f, std::string_view text) {
  RecordSpan s = RecordSpanOf(f);
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(s.width));
  std::uint8_t* dst = bytes_.data() + s.offset;
  std::memcpy(dst, text.data(), n);
  std::memset(dst + n, ' ', static_cast<std::size_t>(s.width) - n);
}

void CardRecord::SetQuantity(std::int16_t q) {
  RecordSpan s = RecordSpanOf(Field::kQuantity);
  auto v = static_cast<std::uint16_t>(q);
  // Low byte first, as Quantity() reads it: 300 is stored as 2C 01.
  bytes_[s.offset] = static_cast<std::uint8_t>(v & 0xFF);
  bytes_[s.offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::string_view CardRecord::Whole() const {
  return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
}

void CardRecord::SetWhole(std::string_view text) {
  std::size_t n = std::min(text.size(), bytes_.size());
  std::memcpy(bytes_.data(), text.data(), n);
  // The blanks also cover Quantity, which after a short text reads 0x2020, or 8224.
  std::memset(bytes_.data() + n, ' ', bytes_.size() - n);
}

}  // namespace stackard
