#pragma once

#include <cstdint>
#include <string_view>

namespace stackard {

// The numeric value of a quantity text: leading blanks skipped, an optional
// sign, digits and decimal part, rounded half to even; 0 when the text does
// not begin with a number.
//
// Only plain decimal notation counts: the number ends at the first character
// that is neither a digit nor the one decimal point, so "1e3" is 1 and
// "&H10" is 0. A value beyond what a 16-bit quantity holds is clamped to
// -32768 or 32767 instead of wrapping round.
std::int16_t QuantityValue(std::string_view text);

}  // namespace stackard
