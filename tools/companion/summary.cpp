/*
 * Tallies cards one at a time and prints the totals, followed by a table for each of three
 * groupings. Adding a card updates the overall counts and one key in each grouping, so no card is
 * kept. Printing passes a single buffer through the tables, which hand it on whenever it grows
 * large, and whatever remains goes out at the end. The one-string forms are built on the same
 * piecewise path.
 */
#include "tools/companion/summary.h"

#include <algorithm>

#include "tools/companion/card_text.h"

namespace stackard::companion {

namespace {

std::string PadLeft(const std::string& ascii, std::size_t width) {
  // The min keeps the unsigned subtraction from wrapping when the text is wider than the column:
  // "7" in width 3 gets two blanks, "1234" gets none.
  return std::string(width - std::min(width, ascii.size()), ' ') + ascii;
}

}  // namespace

void Summary::Add(const CardRecord& card) {
  const long long q = card.Quantity();
  ++cards_;
  quantity_ += q;
  // Texts that trim to the same key share a line of the table. A card with a Quantity of 3 adds 1
  // to the cards and 3 to the quantity of its key in each grouping.
  by_year_.Add(Trimmed(card.Text(Field::kIssueYear)), 1, q);
  by_company_.Add(Trimmed(card.Text(Field::kIssueCompany)), 1, q);
  by_team_.Add(Trimmed(card.Text(Field::kTeam)), 1, q);
}

void Summary::Table(std::string& out, const char* heading, const TextTotals& by,
                    const std::function<void(std::string_view)>& write) {
  static constexpr std::string_view kBlank = "(blank)";
  const std::string kCards = "Cards", kQuantity = "Quantity";
  std::size_t key_w = std::string_view(heading).size(), cards_w = kCards.size(),
              qty_w = kQuantity.size();
  // The widths first, then the lines: the texts are read twice.
  by.ForEach([&](std::string_view key, long long cards, long long quantity) {
    // The widths start from the headings, so a column is never narrower than its title; an empty
    // key counts as the 7 characters of "(blank)" that stand for it.
    key_w = std::max(key_w, key.empty() ? kBlank.size() : key.size());
    cards_w = std::max(cards_w, std::to_string(cards).size());
    qty_w = std::max(qty_w, std::to_string(quantity).size());
  });
  out += '\n';
  out += PadRight(heading, key_w) + "  " + PadLeft(kCards, cards_w) + "  " +
         PadLeft(kQuantity, qty_w) + '\n';
  by.ForEach([&](std::string_view key, long long cards, long long quantity) {
    out += PadRight(key.empty() ? kBlank : key, key_w) + "  " +
           PadLeft(std::to_string(cards), cards_w) + "  " +
           PadLeft(std::to_string(quantity), qty_w) + '\n';
    // `out` may still hold lines of the tables before this one; what is left below this size stays
    // in it for the next table or the last write.
    if (out.size() >= 65536) {
      write(out);
      out.clear();
    }
  });
}

void Summary::WriteText(const std::function<void(std::string_view)>& write) const {
  std::string count = std::to_string(cards_), sum = std::to_string(quantity_);
  std::size_t w = std::max(count.size(), sum.size());
  std::string out =
      "Cards:           " + PadLeft(count, w) + '\n' + "Total quantity:  " + PadLeft(sum, w) + '\n';
  // Without cards there are no keys, and the two totals stand alone.
  if (cards_ > 0) {
    Table(out, "Issue year", by_year_, write);
    Table(out, "Issue company", by_company_, write);
    Table(out, "Team", by_team_, write);
  }
  write(out);
}

std::string Summary::Text() const {
  std::string out;
  WriteText([&out](std::string_view piece) { out += piece; });
  return out;
}

std::string Summarize(const std::vector<CardRecord>& cards) {
  Summary summary;
  for (const CardRecord& card : cards) summary.Add(card);
  return summary.Text();
}

}  // namespace stackard::companion
