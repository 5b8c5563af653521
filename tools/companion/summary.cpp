/*
 * Turns a list of cards into a text report: two totals, then a table for each of three fields.
 * Summarize adds up the totals and has Table append to the same string. Table tallies first and
 * prints second, since the column widths depend on all its rows.
 */
#include "tools/companion/summary.h"

#include <algorithm>
#include <map>

#include "tools/companion/card_text.h"

namespace stackard::companion {

namespace {

struct Tally {
  long long cards = 0;
  long long quantity = 0;
};

std::string PadLeft(const std::string& ascii, std::size_t width) {
  // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
  // it then goes out unpadded.
  return std::string(width - std::min(width, ascii.size()), ' ') + ascii;
}

void Table(std::string& out, const char* heading, Field f, const std::vector<CardRecord>& cards) {
  static constexpr std::string_view kBlank = "(blank)";
  std::map<std::string, Tally> by;
  for (const CardRecord& card : cards) {
    // Cards whose trimmed texts are equal share a row. Blank ones gather under the empty key,
    // which the map sorts first.
    Tally& t = by[std::string(Trimmed(card.Text(f)))];
    ++t.cards;
    t.quantity += card.Quantity();
  }
  const std::string kCards = "Cards", kQuantity = "Quantity";
  std::size_t key_w = std::string_view(heading).size(), cards_w = kCards.size(),
              qty_w = kQuantity.size();
  for (const auto& [key, t] : by) {
    key_w = std::max(key_w, key.empty() ? kBlank.size() : key.size());
    cards_w = std::max(cards_w, std::to_string(t.cards).size());
    qty_w = std::max(qty_w, std::to_string(t.quantity).size());
  }
  out += '\n';
  out += PadRight(heading, key_w) + "  " + PadLeft(kCards, cards_w) + "  " +
         PadLeft(kQuantity, qty_w) + '\n';
  for (const auto& [key, t] : by) {
    out += PadRight(key.empty() ? kBlank : std::string_view(key), key_w) + "  " +
           PadLeft(std::to_string(t.cards), cards_w) + "  " +
           PadLeft(std::to_string(t.quantity), qty_w) + '\n';
  }
}

}  // namespace

std::string Summarize(const std::vector<CardRecord>& cards) {
  long long total = 0;
  for (const CardRecord& card : cards) total += card.Quantity();
  std::string count = std::to_string(cards.size()), sum = std::to_string(total);
  // Both totals take the wider width: 12 and 340 print as " 12" and "340".
  std::size_t w = std::max(count.size(), sum.size());
  std::string out =
      "Cards:           " + PadLeft(count, w) + '\n' + "Total quantity:  " + PadLeft(sum, w) + '\n';
  // Without cards the tables would be bare headings.
  if (cards.empty()) return out;
  Table(out, "Issue year", Field::kIssueYear, cards);
  Table(out, "Issue company", Field::kIssueCompany, cards);
  Table(out, "Team", Field::kTeam, cards);
  return out;
}

}  // namespace stackard::companion
