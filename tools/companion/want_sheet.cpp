/*
 * Prints what a checklist still lacks as numbered pages. The missing cards of a set go one by one
 * into a run collector, which gives back a range or single cards once it sees that a run has
 * ended. Those entries are packed into lines by their printed width, and the lines go to a pager
 * that starts pages when needed and passes text on in large pieces. Both the collector and the
 * pager hold something back, so each must be closed after its last input.
 */
#include "tools/companion/want_sheet.h"

#include "tools/companion/card_text.h"

namespace stackard::companion {

namespace {

// The letters before a number's closing digits, and the value of those
// digits; -1 when the number has none, or a leading zero ("012" is no
// neighbour of "11").
long long RunValue(std::string_view number, std::string_view& prefix) {
  std::size_t digits = number.size();
  while (digits > 0 && number[digits - 1] >= '0' && number[digits - 1] <= '9') --digits;
  prefix = number.substr(0, digits);
  const std::string_view tail = number.substr(digits);
  // "T12" gives the letters "T" and 12, and "12a" gives -1 because it ends in no digit. More than
  // nine digits count as no value either, which keeps the sum below well within range.
  if (tail.empty() || tail.size() > 9 || (tail.size() > 1 && tail.front() == '0')) return -1;
  long long value = 0;
  for (char c : tail) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

void CardRuns::Add(std::string_view number, std::string_view player) {
  std::string_view prefix;
  const long long value = RunValue(number, prefix);
  // The test of `value_` matters: "012" has the value -1 and no letters, so without it a following
  // "0" would seem to be the next number. A repeated number does not count up and begins a new
  // run.
  if (count_ > 0 && value >= 0 && value_ >= 0 && value == value_ + 1 && prefix == prefix_) {
    if (++count_ == 2) {
      second_ = number;
      second_player_ = player;
    }
    last_ = number;
    value_ = value;
    return;
  }
  Flush();
  // Copied, since `prefix` is only a view into the caller's number, and the next call still needs
  // it.
  prefix_ = prefix;
  value_ = value;
  first_ = last_ = number;
  first_player_ = player;
  count_ = 1;
}

void CardRuns::Flush() {
  // 101 to 104 become "101-104" and lose their players; 7 and 8 alone are too short for a range
  // and come out as two entries, which is why the second card is kept as well.
  if (count_ >= 3) {
    entry_(first_ + "-" + last_, {});
  } else if (count_ > 0) {
    entry_(first_, first_player_);
    if (count_ == 2) entry_(second_, second_player_);
  }
  count_ = 0;
}

void CardRuns::Finish() {
  Flush();
}

std::string CardRanges(const std::vector<std::string>& numbers) {
  std::string out;
  CardRuns runs([&out](std::string_view text, std::string_view) {
    if (!out.empty()) out += ", ";
    out += text;
  });
  for (const std::string& n : numbers) runs.Add(n, {});
  runs.Finish();
  return out;
}

namespace {

// Lines into pages: each headed, a form feed between two.
class Sheet {
 public:
  explicit Sheet(const RowBytesSink& write) : write_(write) {}

  // Lines left on the page; a new page is begun when none is.
  int Left() {
    // A full page is followed by a new one only when more room is asked for, so a list that ends
    // on the last line leaves no empty page behind it.
    if (lines_ == 0 || lines_ == kSheetLines) NewPage();
    return kSheetLines - lines_;
  }
  bool AtTop() const { return lines_ == kTop; }
  void NewPage() {
    if (page_ > 0) out_ += '\f';
    ++page_;
    const std::string number = "Page " + std::to_string(page_);
    // For "Page 1" this is 80 - 1 - 9 - 6 = 64 blanks, which makes a line of 79 columns ending in
    // the page number.
    out_ += "Want list" + std::string(kSheetColumns - 1 - 9 - number.size(), ' ') + number + "\n\n";
    lines_ = kTop;
    if (out_.size() >= 65536) {
      write_(out_);
      out_.clear();
    }
  }
  void Line(std::string_view text) {
    Left();
    out_ += text;
    out_ += '\n';
    ++lines_;
  }
  void End() {
    if (page_ == 0) NewPage();
    write_(out_);
    out_.clear();
  }

 private:
  static constexpr int kTop = 2;  // the page's heading and a blank line
  const RowBytesSink& write_;
  std::string out_;
  int page_ = 0, lines_ = 0;
};

}  // namespace

void WriteWantSheet(const Checklist& list, const RowBytesSink& write) {
  Sheet sheet(write);
  constexpr std::size_t kIndent = 2;
  bool any = false;
  for (const ChecklistSet& set : list.sets) {
    if (set.held == set.listed) continue;
    std::string name = set.year + ", " + set.company;
    if (!set.type_set.empty()) name += ", " + set.type_set;
    name = Cp437ToUtf8(name);
    // A blank line between two sets, and the heading never alone at a
    // page's foot.
    if (any && !sheet.AtTop() && sheet.Left() >= 3) sheet.Line("");
    // With three lines left, the blank, the heading and one line of cards just fit; with two the
    // blank is left out; with one the set moves to a new page.
    if (sheet.Left() < 2) sheet.NewPage();
    any = true;
    sheet.Line(name + ": " + std::to_string(set.listed - set.held) + " missing");
    std::string line(kIndent, ' ');
    std::size_t columns = kIndent;  // of `line`, each character one column
    auto put_line = [&] {
      // 60 lines left means a page with nothing but its own heading. The set's first line of cards
      // never meets this, as the set's name was written just before it.
      if (sheet.Left() == kSheetLines - 2) sheet.Line(name + " (continued)");
      sheet.Line(line);
      line.assign(kIndent, ' ');
      columns = kIndent;
    };
    CardRuns runs([&](std::string_view text, std::string_view player) {
      std::string entry = Cp437ToUtf8(text);
      // Measured on the stored text, one byte to a column; the UTF-8 entry can have more bytes
      // than columns. The 3 added for a player are the blank and the two parentheses.
      std::size_t width = text.size();
      if (!player.empty()) {
        entry += " (" + Cp437ToUtf8(player) + ")";
        width += 3 + player.size();
      }
      const bool first = columns == kIndent;
      // Counts the ", " before the entry and a comma that may have to end the line. At column 70
      // an entry of 6 makes 79 and stays; one of 7 makes 80 and opens the next line.
      if (!first && columns + 2 + width + 1 > kSheetColumns - 1) {
        line += ',';
        put_line();
      } else if (!first) {
        line += ", ";
        ++columns;
        ++columns;
      }
      line += entry;
      columns += width;
    });
    list.ForEachMissing(set, [&runs](std::string_view number, std::string_view player) {
      runs.Add(number, player);
    });
    // The last run comes out only here and may still fill or break a line, so the unfinished line
    // is printed after it.
    runs.Finish();
    if (columns > kIndent) put_line();
  }
  if (!any) sheet.Line("Nothing is missing: every set of the checklist is complete.");
  sheet.End();
}

}  // namespace stackard::companion
