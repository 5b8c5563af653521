// The search's case rule byte by byte: a card field matches a typed text
// exactly when both upper-case to the same bytes, for every pair of byte
// values, in the middle of a field and at its ends, with a byte above 127
// elsewhere in the field or not.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "listing/match.h"
#include "store/card_record.h"

namespace stackard::testing {
namespace {

TEST(MatchCase, EveryPairOfBytesMatchesExactlyWhenTheirCapitalsAgree) {
  constexpr std::size_t kTeamRow = 6;
  ASSERT_EQ(kSearchLayout[kTeamRow].field, Field::kTeam);
  std::vector<SearchParameters> typed_as(256);
  std::vector<std::string> capital(256);
  for (int typed = 1; typed < 256; ++typed) {
    std::array<std::string, kFieldCount> entries;
    entries[kTeamRow] = std::string(1, static_cast<char>(typed));
    typed_as[static_cast<std::size_t>(typed)] = MakeSearchParameters(entries);
    capital[static_cast<std::size_t>(typed)] = UpperCased(entries[kTeamRow]);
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
        const std::string team_capitals = UpperCased(team);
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

}  // namespace
}  // namespace stackard::testing
