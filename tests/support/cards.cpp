/*
 * Builds whole card records and inventory files out of plain values, by two routes. In the first,
 * CardValues go through MakeCard into records, Cards repeats that for a run of numbers, and FileOf
 * joins the records' bytes. In the second, CardFile makes each record and appends it at once,
 * taking the varied ones from a random stream and the regular ones from their number. The stream
 * is the only state carried from card to card, so the order and number of draws decide the bytes
 * of what follows.
 */
#include "support/cards.h"

#include <array>

namespace stackard::testing {

// Quantity is narrowed to 16 bits without a check, so a test has to stay within -32768 to 32767;
// 40000 would be stored as -25536.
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

// Nothing goes before, between or after the records, so record n starts at (n - 1) times the
// record size, and no cards give an empty string.
std::string FileOf(const std::vector<CardRecord>& cards) {
  std::string s;
  for (const CardRecord& c : cards) s.append(c.Whole());
  return s;
}

// Calls `card` once per number, in ascending order from 1, so a callback may keep state between
// calls. A count of 0 or less gives no cards.
std::vector<CardRecord> Cards(int count, const std::function<CardValues(int)>& card) {
  std::vector<CardRecord> cards;
  for (int i = 1; i <= count; ++i) cards.push_back(MakeCard(card(i)));
  return cards;
}

// The other nine fields keep the defaults of CardValues, so a sort or search on one of them finds
// these cards equal.
std::vector<CardRecord> Numbered(int n) {
  return Cards(n, [](int i) { return CardValues{.player = "Card " + std::to_string(i)}; });
}

namespace {

// The few names the varied and the regular cards take in turn.
constexpr std::array<const char*, 5> kCycleCompanies = {"Topps", "Fleer", "Donruss", "Upper Deck",
                                                        "Score"};
// The lists of 5, 6 and 4 names have lengths whose least common multiple is 60, so the same
// company, team and position meet again only 60 cards later. A longer or shorter list changes that
// and the bytes of both inventories built on it.
constexpr std::array<const char*, 6> kCycleTeams = {"Atlanta Braves",      "Boston Red Sox",
                                                    "Chicago Cubs",        "New York Mets",
                                                    "Los Angeles Dodgers", "Oakland A's"};
constexpr std::array<const char*, 4> kCyclePositions = {"Pitcher", "Catcher", "Shortstop",
                                                        "Outfield"};

}  // namespace

// Depends on the number alone, so a test can work out what card i must hold. Card 7, for instance,
// is from 1957, Donruss, "Team Trades", number 8, "Player7, First", Boston Red Sox, Outfield. The
// card number runs one ahead of i and wraps: card 799 has 800 and card 800 has 1.
CardValues VariedCard(int i) {
  // Generic because the three lists differ in length and so in type. The remainder starts at index
  // 1 for card 1; the first name of a list comes up at multiples of its length.
  const auto at = [i](const auto& names) {
    return names[static_cast<std::size_t>(i) % names.size()];
  };
  return {.year = std::to_string(1950 + i % 45),
          .company = at(kCycleCompanies),
          .type_set = i % 7 == 0 ? "Team Trades" : "Standard Issue",
          .number = std::to_string(i % 800 + 1),
          .quantity = 1,
          .player = "Player" + std::to_string(i) + ", First",
          .team = at(kCycleTeams),
          .position = at(kCyclePositions),
          .phrases = "rookie card, all-star game, mint condition " + std::to_string(i),
          .comments = "bought at the show, keep in the blue binder"};
}

std::string VariedFile(int count) {
  return FileOf(Cards(count, VariedCard));
}

// Each Pick or Below takes one number from `rng`, and a card uses 13 to 16 of them, depending on
// its year and its key phrases. Moving, adding or dropping a draw, or changing a list's length,
// therefore alters this card and, through the shifted stream, the cards after it.
CardRecord SeededCard(Seeded& rng) {
  static constexpr std::array<const char*, 9> kCompanies = {
      "Topps", "Fleer", "Donruss", "Upper Deck", "Score", "Bowman", "O-Pee-Chee", "", "n/a"};
  static constexpr std::array<const char*, 7> kSets = {
      "Standard Issue", "Traded", "Update", "Rookie Cup", "All-Star", "Glossy Send-In", "n/a"};
  // The literal for "Pe\xa4" is split before its last letter because a hex escape takes in every
  // hex digit that follows, and "a" is one. The Montreal entry among the teams is split for the
  // same reason.
  static constexpr std::array<const char*, 24> kLast = {"Aaron",
                                                        "Boggs",
                                                        "Clemens",
                                                        "Dawson",
                                                        "Eckersley",
                                                        "Fern\x87ndez",
                                                        "Gwynn",
                                                        "Henderson",
                                                        "Iorg",
                                                        "Jackson",
                                                        "Kittle",
                                                        "Larkin",
                                                        "Mu\x81oz",
                                                        "Nettles",
                                                        "O'Neill",
                                                        "Pe\xa4"
                                                        "a",
                                                        "Quisenberry",
                                                        "Ripken",
                                                        "Sandberg",
                                                        "Trammell",
                                                        "Ugueto",
                                                        "Valenzuela",
                                                        "\x90rik",
                                                        "Yount"};
  static constexpr std::array<const char*, 12> kFirst = {"Hank",   "Wade",  "Roger",  "Andre",
                                                         "Dennis", "Tony",  "Rickey", "Jos\x82",
                                                         "Reggie", "Ozzie", "Cal",    "Robin"};
  static constexpr std::array<const char*, 28> kTeams = {"Atlanta Braves",
                                                         "Chicago Cubs",
                                                         "Cincinnati Reds",
                                                         "Houston Astros",
                                                         "Los Angeles Dodgers",
                                                         "Montr\x82"
                                                         "al Expos",
                                                         "New York Mets",
                                                         "Philadelphia Phillies",
                                                         "Pittsburgh Pirates",
                                                         "St. Louis Cardinals",
                                                         "San Diego Padres",
                                                         "San Francisco Giants",
                                                         "Baltimore Orioles",
                                                         "Boston Red Sox",
                                                         "California Angels",
                                                         "Chicago White Sox",
                                                         "Cleveland Indians",
                                                         "Detroit Tigers",
                                                         "Kansas City Royals",
                                                         "Milwaukee Brewers",
                                                         "Minnesota Twins",
                                                         "New York Yankees",
                                                         "Oakland Athletics",
                                                         "Seattle Mariners",
                                                         "Texas Rangers",
                                                         "Toronto Blue Jays",
                                                         "",
                                                         "n/a"};
  static constexpr std::array<const char*, 12> kPositions = {
      "Pitcher",    "Catcher",      "First Base",  "Second Base",       "Third Base", "Shortstop",
      "Left Field", "Center Field", "Right Field", "Designated Hitter", "Outfield",   ""};
  static constexpr std::array<const char*, 8> kPhrases = {
      "rookie card", "all-star",     "error card", "mint condition",
      "autographed", "Hall of Fame", "traded",     "caf\x82 ad on back"};
  static constexpr std::array<const char*, 6> kComments = {
      "bought at the show", "keep in the blue binder", "from Dad's shoebox", "", "n/a",
      "trade bait"};
  CardRecord r;
  // One year in twenty is blank and one in twenty has two digits; the rest run from 1950 to 1995.
  // Only these last take a second draw.
  std::size_t y = rng.Below(20);
  r.SetText(Field::kIssueYear, y == 0   ? std::string()
                               : y == 1 ? std::string("89")
                                        : std::to_string(1950 + rng.Below(46)));
  r.SetText(Field::kIssueCompany, rng.Pick(kCompanies));
  r.SetText(Field::kTypeSet, rng.Pick(kSets));
  r.SetText(Field::kCardNumber, std::to_string(1 + rng.Below(800)));
  // One card in eight gets 0 to 24, the others 1 to 4, so a quantity of 0 can come only from the
  // first branch.
  r.SetQuantity(static_cast<std::int16_t>(rng.Below(8) == 0 ? rng.Below(25) : 1 + rng.Below(4)));
  r.SetText(Field::kPlayerName, std::string(rng.Pick(kLast)) + ", " + rng.Pick(kFirst));
  r.SetText(Field::kTeam, rng.Pick(kTeams));
  r.SetText(Field::kPosition, rng.Pick(kPositions));
  std::string phrases = rng.Pick(kPhrases);
  // Adds none, one or two phrases to the first. The count is drawn once, before the loop, and the
  // same phrase may come up again.
  for (std::size_t k = rng.Below(3); k > 0; --k) phrases += std::string(", ") + rng.Pick(kPhrases);
  r.SetText(Field::kKeyPhrases, phrases);
  r.SetText(Field::kComments, rng.Pick(kComments));
  return r;
}

// Unlike VariedCard, the player repeats after 2048 cards and the key phrases carry no number.
// Cards 2048 apart share a player and cards 4 apart a position, so in file order a sorting pass
// with a gap that is a multiple of these compares equal keys and moves nothing. Card 2049 is
// "Player1, First" again, but with number 450 where card 1 has 2.
CardRecord RegularCard(int i) {
  const std::size_t u = static_cast<std::size_t>(i);
  CardRecord r;
  r.SetText(Field::kIssueYear, std::to_string(1950 + i % 45));
  r.SetText(Field::kIssueCompany, kCycleCompanies[u % kCycleCompanies.size()]);
  r.SetText(Field::kTypeSet, i % 8 == 0 ? "Team Trades" : "Standard Issue");
  r.SetText(Field::kCardNumber, std::to_string(i % 800 + 1));
  r.SetQuantity(1);
  r.SetText(Field::kPlayerName, "Player" + std::to_string(i % 2048) + ", First");
  r.SetText(Field::kTeam, kCycleTeams[u % kCycleTeams.size()]);
  r.SetText(Field::kPosition, kCyclePositions[u % kCyclePositions.size()]);
  r.SetText(Field::kKeyPhrases, "rookie card, all-star game, mint condition");
  r.SetText(Field::kComments, "bought at the show, keep in the blue binder");
  return r;
}

// The whole inventory file: `count` records of 300 bytes.
std::string CardFile(int count, CardKind kind) {
  // Made once, outside the loop, so that each card continues the stream; a new generator per card
  // would repeat the first card throughout. A shorter file is thus the beginning of a longer one
  // of the same kind.
  Seeded rng(1989);
  std::string bytes;
  // The count must not be negative: converted to an unsigned size it becomes huge, and reserve
  // throws.
  bytes.reserve(static_cast<std::size_t>(count) * kRecordSize);
  for (int i = 1; i <= count; ++i) {
    // The temporary card lives until the end of this statement, by which time append has copied
    // its bytes.
    bytes.append(kind == CardKind::kVaried ? SeededCard(rng).Whole() : RegularCard(i).Whole());
  }
  return bytes;
}

}  // namespace stackard::testing
