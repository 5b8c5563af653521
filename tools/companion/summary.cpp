#include "tools/companion/summary.h"

#include <algorithm>

#include "tools/companion/card_text.h"

namespace stackard::companion {

namespace {

std::string PadLeft(const std::string& ascii, std::size_t width) {
  return std::string(width - std::min(width, ascii.size()), ' ') + ascii;
}

}  // namespace

void Summary::Add(const CardRecord& card) {
  const long long q = card.Quantity();
  ++all_.cards;
  all_.quantity += q;
  for (auto [f, by] :
       {std::pair{Field::kIssueYear, &by_year_}, std::pair{Field::kIssueCompany, &by_company_},
        std::pair{Field::kTeam, &by_team_}}) {
    const auto [number, added] = by->texts.Insert(Trimmed(card.Text(f)));
    if (added) by->by_number.emplace_back();
    Tally& t = by->by_number[number];
    ++t.cards;
    t.quantity += q;
  }
}

void Summary::Table(std::string& out, const char* heading, const Tallies& by,
                    const std::function<void(std::string_view)>& write) {
  static constexpr std::string_view kBlank = "(blank)";
  const std::string kCards = "Cards", kQuantity = "Quantity";
  std::size_t key_w = std::string_view(heading).size(), cards_w = kCards.size(),
              qty_w = kQuantity.size();
  const std::vector<std::uint32_t> order = by.texts.InTextOrder();
  for (const std::uint32_t n : order) {
    const std::string_view key = by.texts.Text(n);
    const Tally& t = by.by_number[n];
    key_w = std::max(key_w, key.empty() ? kBlank.size() : key.size());
    cards_w = std::max(cards_w, std::to_string(t.cards).size());
    qty_w = std::max(qty_w, std::to_string(t.quantity).size());
  }
  out += '\n';
  out += PadRight(heading, key_w) + "  " + PadLeft(kCards, cards_w) + "  " +
         PadLeft(kQuantity, qty_w) + '\n';
  for (const std::uint32_t n : order) {
    const std::string_view key = by.texts.Text(n);
    const Tally& t = by.by_number[n];
    out += PadRight(key.empty() ? kBlank : key, key_w) + "  " +
           PadLeft(std::to_string(t.cards), cards_w) + "  " +
           PadLeft(std::to_string(t.quantity), qty_w) + '\n';
    if (out.size() >= 65536) {
      write(out);
      out.clear();
    }
  }
}

void Summary::WriteText(const std::function<void(std::string_view)>& write) const {
  std::string count = std::to_string(all_.cards), sum = std::to_string(all_.quantity);
  std::size_t w = std::max(count.size(), sum.size());
  std::string out =
      "Cards:           " + PadLeft(count, w) + '\n' + "Total quantity:  " + PadLeft(sum, w) + '\n';
  if (all_.cards > 0) {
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
