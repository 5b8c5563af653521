#pragma once
// What a collection holds at a glance.

#include <map>
#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::companion {

// The number of cards and the total quantity, then the cards and their
// quantity by issue year, by company and by team, each table in the order of
// the stored texts; aligned for a fixed-width font, in UTF-8.
std::string Summarize(const std::vector<CardRecord>& cards);

// The same taken a card at a time: only the tallies are kept.
class Summary {
 public:
  void Add(const CardRecord& card);
  std::string Text() const;

 private:
  struct Tally {
    long long cards = 0;
    long long quantity = 0;
  };
  using Tallies = std::map<std::string, Tally, std::less<>>;
  Tally all_;
  Tallies by_year_, by_company_, by_team_;

  static void Table(std::string& out, const char* heading, const Tallies& by);
};

}  // namespace stackard::companion
