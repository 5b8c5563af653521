#pragma once
// What a collection holds at a glance.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/compact_text.h"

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
  // The same given in pieces: the tables of a million texts are long.
  void WriteText(const std::function<void(std::string_view)>& write) const;

 private:
  struct Tally {
    long long cards = 0;
    long long quantity = 0;
  };
  // Each text kept once, compactly: a million different teams take some
  // 50 MB.
  struct Tallies {
    TextSet texts;
    std::deque<Tally> by_number;  // grows without moving
  };
  Tally all_;
  Tallies by_year_, by_company_, by_team_;

  static void Table(std::string& out, const char* heading, const Tallies& by,
                    const std::function<void(std::string_view)>& write);
};

}  // namespace stackard::companion
