#pragma once

#include <cstdint>
#include <string_view>

namespace stackard {

// The numeric value of a quantity text: leading blanks skipped, an optional
// sign, digits and decimal part, rounded half to even; 0 when the text does
// not begin with a number.
std::int16_t QuantityValue(std::string_view text);

}  // namespace stackard
