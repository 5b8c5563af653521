#pragma once
// The want list as a printed sheet: each set's missing cards, runs of
// numbers written as ranges, on pages for any printer.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/companion/checklist.h"

namespace stackard::companion {

// Missing cards, given one by one in collectors' order, as the entries of
// a want list: a run of three or more numbers that count up by one (the
// same letters before the digits, none after, no leading zero) as one range
// "101-104", every other card by itself with its player's name, if any.
class CardRuns {
 public:
  // Takes each entry's text: "101-104", or a number; and the player's name
  // of a card by itself (empty in a range).
  using Entry = std::function<void(std::string_view text, std::string_view player)>;
  explicit CardRuns(Entry entry) : entry_(std::move(entry)) {}
  void Add(std::string_view number, std::string_view player);
  // Gives the run still open; call once after the last card.
  void Finish();

 private:
  void Flush();
  Entry entry_;
  std::string prefix_;    // the letters before the digits of the run
  long long value_ = -1;  // the last number's value; -1: it counts no run
  // Of the run: its first two cards, its last number, how many.
  std::string first_, second_, last_, first_player_, second_player_;
  std::size_t count_ = 0;
};

// The numbers (in collectors' order) as one line: "1-4, 7, 12a, 101-104,
// T1-T3".
std::string CardRanges(const std::vector<std::string>& numbers);

// A printed page's lines, as many as a page of the program's printed
// listing, and the columns of a printer's line.
inline constexpr int kSheetLines = 62;
inline constexpr std::size_t kSheetColumns = 80;

// Each set with missing cards: its name and how many are missing, then its
// cards as CardRuns gives them, a card by itself with its player in
// parentheses, on lines of less than 80 characters; pages of at most
// kSheetLines lines, each headed "Want list" and its number, a form feed
// between them, a set's heading repeated on a page it continues on. UTF-8.
void WriteWantSheet(const Checklist& list, const RowBytesSink& write);

}  // namespace stackard::companion
