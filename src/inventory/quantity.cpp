#include "inventory/quantity.h"

namespace stackard {

std::int16_t QuantityValue(std::string_view) { return 0; }

}  // namespace stackard
