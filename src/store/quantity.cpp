#include "store/quantity.h"

#include <cstddef>

namespace stackard {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Larger than any 16-bit magnitude; accumulation stops here so that long
// texts cannot overflow.
constexpr long kSaturated = 100000;

}  // namespace

std::int16_t QuantityValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long whole = 0;
  bool any_digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    any_digit = true;
    if (whole < kSaturated) whole = whole * 10 + (text[i] - '0');
  }
  // The fraction only matters as below, at or above one half.
  int first = -1;             // first digit after the point
  bool rest_nonzero = false;  // any later digit above 0
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      any_digit = true;
      if (first < 0) {
        first = text[i] - '0';
      } else if (text[i] != '0') {
        rest_nonzero = true;
      }
    }
  }
  if (!any_digit) return 0;
  if (first > 5 || (first == 5 && (rest_nonzero || whole % 2 == 1))) ++whole;
  long value = negative ? -whole : whole;
  if (value < -32768) value = -32768;
  if (value > 32767) value = 32767;
  return static_cast<std::int16_t>(value);
}

}  // namespace stackard
