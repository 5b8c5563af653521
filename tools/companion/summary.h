#pragma once
// What a collection holds at a glance.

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

// The same taken a card at a time: only the tallies are kept, in bounded
// memory, the texts beyond it in a temporary file (TextTotals).
class Summary {
 public:
  void Add(const CardRecord& card);
  std::string Text() const;
  // The same given in pieces: the tables of a million texts are long.
  void WriteText(const std::function<void(std::string_view)>& write) const;

 private:
  long long cards_ = 0, quantity_ = 0;
  TextTotals by_year_, by_company_, by_team_;

  static void Table(std::string& out, const char* heading, const TextTotals& by,
                    const std::function<void(std::string_view)>& write);
};

}  // namespace stackard::companion
