#include "support/cards.h"

#include <array>

namespace stackard::testing {

CardRecord MakeCard(const CardValues& v) {
  CardRecord r;
  r.SetText(Field::kIssueYear, v.year);
  r.SetText(Field::kIssueCompany, v.company);
  r.SetText(Field::kTypeSet, v.type_set);
  r.SetText(Field::kCardNumber, v.number);
  r.SetQuantity(static_cast<std::int16_t>(v.quantity));
  r.SetText(Field::kPlayerName, v.player);
  r.SetText(Field::kTeam, v.team);
  r.SetText(Field::kPosition, v.position);
  r.SetText(Field::kKeyPhrases, v.phrases);
  r.SetText(Field::kComments, v.comments);
  return r;
}

std::string FileOf(const std::vector<CardRecord>& cards) {
  std::string s;
  for (const CardRecord& c : cards) s.append(c.Whole());
  return s;
}

std::vector<CardRecord> Cards(int count, const std::function<CardValues(int)>& card) {
  std::vector<CardRecord> cards;
  for (int i = 1; i <= count; ++i) cards.push_back(MakeCard(card(i)));
  return cards;
}

CardValues VariedCard(int i) {
  static constexpr std::array<const char*, 5> kCompanies = {"Topps", "Fleer", "Donruss",
                                                            "Upper Deck", "Score"};
  static constexpr std::array<const char*, 6> kTeams = {"Atlanta Braves",      "Boston Red Sox",
                                                        "Chicago Cubs",        "New York Mets",
                                                        "Los Angeles Dodgers", "Oakland A's"};
  static constexpr std::array<const char*, 4> kPositions = {"Pitcher", "Catcher", "Shortstop",
                                                            "Outfield"};
  const auto at = [i](const auto& names) { return names[static_cast<std::size_t>(i) % names.size()]; };
  return {.year = std::to_string(1950 + i % 45),
          .company = at(kCompanies),
          .type_set = i % 7 == 0 ? "Team Trades" : "Standard Issue",
          .number = std::to_string(i % 800 + 1),
          .quantity = 1,
          .player = "Player" + std::to_string(i) + ", First",
          .team = at(kTeams),
          .position = at(kPositions),
          .phrases = "rookie card, all-star game, mint condition " + std::to_string(i),
          .comments = "bought at the show, keep in the blue binder"};
}

std::string VariedFile(int count) {
  return FileOf(Cards(count, VariedCard));
}

}  // namespace stackard::testing
