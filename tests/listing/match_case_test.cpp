// The search's case rule byte by byte: a card field matches a typed text
// exactly when both upper-case to the same bytes, for every pair of byte
// values, in the middle of a field and at its ends, with a byte above 127
// elsewhere in the field or not; and on random texts. The capitals are
// written out here, not taken from the program's table.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "listing/match.h"
#include "store/card_record.h"
#include "support/cards.h"

namespace stackard::testing {
namespace {

// a-z and the seven code page 437 letters (ä ö ü é ñ å ç) over their capitals.
const std::string kSmall = "abcdefghijklmnopqrstuvwxyz\x84\x94\x81\x82\xA4\x86\x87";
const std::string kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8E\x99\x9A\x90\xA5\x8F\x80";

std::string Capitals(std::string text) {
  for (char& c : text) {
    const std::size_t at = kSmall.find(c);
    if (at != std::string::npos) c = kCapital[at];
  }
  return text;
}

TEST(MatchCase, EveryPairOfBytesMatchesExactlyWhenTheirCapitalsAgree) {
  constexpr std::size_t kTeamRow = 6;
  ASSERT_EQ(kSearchLayout[kTeamRow].field, Field::kTeam);
  std::vector<SearchParameters> typed_as(256);
  std::vector<std::string> capital(256);
  for (int typed = 1; typed < 256; ++typed) {
    std::array<std::string, kFieldCount> entries;
    entries[kTeamRow] = std::string(1, static_cast<char>(typed));
    typed_as[static_cast<std::size_t>(typed)] = MakeSearchParameters(entries);
    capital[static_cast<std::size_t>(typed)] = Capitals(entries[kTeamRow]);
  }
  const std::string fills[] = {"ab", "\x84z"};  // plain, and with a CP437 small letter
  for (const std::string& fill : fills) {
    for (int stored = 1; stored < 256; ++stored) {
      // The byte first, in the middle and last of the 38 stored characters.
      for (std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{37}}) {
        std::string team(38, '-');
        team.replace(at == 0 ? 1 : 0, fill.size(), fill);
        team[at] = static_cast<char>(stored);
        CardRecord card;
        card.SetText(Field::kTeam, team);
        const std::string team_capitals = Capitals(team);
        for (int typed = 1; typed < 256; ++typed) {
          const std::size_t t = static_cast<std::size_t>(typed);
          const bool want = team_capitals.find(capital[t]) != std::string::npos;
          ASSERT_EQ(Matches(typed_as[t], card), want)
              << "stored " << stored << " typed " << typed << " at " << at;
        }
      }
    }
  }
}

// Random teams over a few letters in both cases, code page 437 letters among
// them, searched for pieces of themselves and near misses: the match agrees
// with upper-casing both and looking for one in the other.
TEST(SearchMatch, AgreesWithUpperCasingBothOnRandomTexts) {
  constexpr std::size_t kTeamRow = 6;
  // ü Ü é É ñ Ñ ä Ä ç Ç, and ß, which has no capital
  const std::string letters = "aAzZ \x81\x9A\x82\x90\xA4\xA5\x84\x8E\x87\x80\xE1";
  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string team;
    for (std::size_t k = 1 + pick(38); k > 0; --k) team += letters[pick(letters.size())];
    std::string part;
    if (pick(2) == 0) {
      std::size_t from = pick(team.size());
      part = team.substr(from, 1 + pick(team.size() - from));
    } else {
      for (std::size_t k = 1 + pick(4); k > 0; --k) part += letters[pick(letters.size())];
    }
    CardValues v;
    v.team = team;
    const CardRecord card = MakeCard(v);
    const bool want =
        Capitals(std::string(card.Text(Field::kTeam))).find(Capitals(part)) != std::string::npos;
    std::array<std::string, kFieldCount> entries;
    entries[kTeamRow] = part;
    EXPECT_EQ(Matches(MakeSearchParameters(entries), card), want)
        << "team \"" << team << "\", searched for \"" << part << "\"";
    found += want ? 1 : 0;
  }
  EXPECT_GT(found, 1000);  // both outcomes are tried often
  EXPECT_LT(found, 2900);
}

}  // namespace
}  // namespace stackard::testing
