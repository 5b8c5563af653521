#pragma once
// Cards for tests, benchmarks and the card-file tool: one card from its
// field texts, a run of numbered cards, and the varied inventory.

#include <functional>
#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::testing {

// The ten fields of a card as texts; Quantity as a number.
struct CardValues {
  std::string year = "1989", company = "Topps", type_set = "Standard Issue", number = "1";
  int quantity = 1;
  std::string player = "Smith, John", team = "Atlanta Braves", position = "Pitcher";
  std::string phrases{}, comments{};  // {}: designated initializers may leave them out
};

CardRecord MakeCard(const CardValues& v);
// The bytes of a data file holding these cards.
std::string FileOf(const std::vector<CardRecord>& cards);

// Cards 1..count, each made from its number, in that order.
std::vector<CardRecord> Cards(int count, const std::function<CardValues(int)>& card);

// Card i of a varied inventory: five companies, six teams, four positions,
// years 1950-1994, long key phrases and comments.
CardValues VariedCard(int i);
// The data file of the varied cards 1..count.
std::string VariedFile(int count = kMaxRecords);

}  // namespace stackard::testing
