#include "inventory/quantity.h"

#include <cstdlib>

namespace stackard {

// TEMPORARY stand-in until the real QuantityValue lands from the add-screen
// branch: integers only (leading blanks, sign, digits), no decimal part and
// no rounding. Take the other branch's version of this file when merging.
std::int16_t QuantityValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 40000) break;
  }
  if (negative) v = -v;
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<std::int16_t>(v);
}

}  // namespace stackard
