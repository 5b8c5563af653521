#pragma once
// What a collection holds at a glance.

#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::companion {

// The number of cards and the total quantity, then the cards and their
// quantity by issue year, by company and by team, each table in the order of
// the stored texts; aligned for a fixed-width font, in UTF-8.
std::string Summarize(const std::vector<CardRecord>& cards);

}  // namespace stackard::companion
