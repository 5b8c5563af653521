#pragma once
// One card: 300 bytes, ten fixed-width fields, no header or separators.

#include <array>
#include <cstdint>
#include <string_view>

#include "store/card_fields.h"

namespace stackard {

inline constexpr int kRecordSize = 300;
inline constexpr int kMaxRecords = 9999;

// The bytes of the record a field is stored in.
struct RecordSpan {
  int offset;
  int width;
};

constexpr RecordSpan RecordSpanOf(Field f) {
  return {FieldOf(f).offset, FieldOf(f).width};
}

// The fields follow each other without a gap and fill the record.
constexpr bool FieldsFillTheRecord() {
  int at = 0;
  for (int k = 0; k < kFieldCount; ++k) {
    const CardField& f = kCardFields[static_cast<std::size_t>(k)];
    if (static_cast<int>(f.field) != k || f.offset != at) return false;
    at += f.width;
  }
  return at == kRecordSize;
}
static_assert(FieldsFillTheRecord());

class CardRecord {
 public:
  using Bytes = std::array<std::uint8_t, kRecordSize>;

  CardRecord() { bytes_.fill(0); }

  // A text field at its full stored width, trailing blanks included.
  std::string_view Text(Field f) const;
  // Left-aligned, blank-filled to the width, cut when longer.
  void SetText(Field f, std::string_view text);

  std::int16_t Quantity() const {
    constexpr auto at = static_cast<std::size_t>(RecordSpanOf(Field::kQuantity).offset);
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)));
  }
  void SetQuantity(std::int16_t q);

  // All 300 bytes as one text.
  std::string_view Whole() const;
  void SetWhole(std::string_view text);

  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace stackard
