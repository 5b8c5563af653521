#pragma once
// Shell's sort with halving gaps, ascending by unsigned bytes, as the sorted
// listing needs it: cards with equal keys end in the order that sort leaves
// them, which users see and which must not change.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stackard {

// Where each key ends: entry p of the result is the index of the key that
// the sort puts at position p (both from 0).
std::vector<std::uint32_t> ShellSortOrder(std::span<const std::string> key);

}  // namespace stackard
