#pragma once
// One card: 300 bytes, ten fixed-width fields, no header or separators.

#include <array>
#include <cstdint>
#include <string_view>

namespace stackard {

inline constexpr int kRecordSize = 300;
inline constexpr int kMaxRecords = 9999;

enum class Field {
  kIssueYear,
  kIssueCompany,
  kTypeSet,
  kCardNumber,
  kQuantity,
  kPlayerName,
  kTeam,
  kPosition,
  kKeyPhrases,
  kComments,
};
inline constexpr int kFieldCount = 10;

struct FieldSpec {
  int offset;
  int width;
};

constexpr FieldSpec SpecOf(Field f) {
  constexpr FieldSpec kSpecs[kFieldCount] = {{0, 4},   {4, 22},  {26, 25},  {51, 6},   {57, 2},
                                             {59, 30}, {89, 38}, {127, 25}, {152, 74}, {226, 74}};
  return kSpecs[static_cast<int>(f)];
}

class CardRecord {
 public:
  using Bytes = std::array<std::uint8_t, kRecordSize>;

  CardRecord() { bytes_.fill(0); }

  // A text field at its full stored width, trailing blanks included.
  std::string_view Text(Field f) const;
  // Left-aligned, blank-filled to the width, cut when longer.
  void SetText(Field f, std::string_view text);

  std::int16_t Quantity() const;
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
