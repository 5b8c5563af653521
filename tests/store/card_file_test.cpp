// The benchmark inventories are reproducible to the byte and hold what the
// benchmarks rely on: code page 437 letters, blank and "n/a" fields, many
// equal keys; the regular kind repeats in a short cycle.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/cards.h"

namespace stackard::testing {
namespace {

// Cards are numbered from 1, so card 3 starts at byte 2 * kRecordSize; n must name a card that the
// file holds.
CardRecord RecordAt(const std::string& file, int n) {
  CardRecord r;
  r.SetWhole(
      std::string_view(file).substr(static_cast<std::size_t>(n - 1) * kRecordSize, kRecordSize));
  return r;
}

TEST(CardFile, TheSameCountGivesTheSameBytesAndASmallerFileIsItsStart) {
  for (CardKind kind : {CardKind::kVaried, CardKind::kRegular}) {
    const std::string big = CardFile(3000, kind);
    ASSERT_EQ(big.size(), 3000u * kRecordSize);
    EXPECT_EQ(CardFile(3000, kind), big);
    // A card may depend on its number and kind, but not on how many cards were asked for.
    EXPECT_EQ(CardFile(1000, kind), big.substr(0, 1000u * kRecordSize));
  }
  EXPECT_NE(CardFile(100, CardKind::kVaried), CardFile(100, CardKind::kRegular));
}

TEST(CardFile, VariedCardsHoldLettersAbove127BlanksNaAndEqualKeys) {
  const std::string file = CardFile(kMaxRecords, CardKind::kVaried);
  std::map<std::string, int> teams;
  bool high = false, blank_team = false, na_company = false, two_digit_year = false;
  for (int n = 1; n <= kMaxRecords; ++n) {
    CardRecord r = RecordAt(file, n);
    const std::string team(r.Text(Field::kTeam));
    ++teams[team];
    // Where char is signed, a byte above 127 is negative and would fail the comparison without the
    // cast.
    for (char c : r.Whole()) high = high || static_cast<unsigned char>(c) >= 128;
    // Fields come back at full width, so a blank team is 38 spaces, not an empty string, and the
    // year below is "89" with two spaces.
    blank_team = blank_team || team == std::string(38, ' ');
    na_company = na_company || r.Text(Field::kIssueCompany).substr(0, 4) == "n/a ";
    two_digit_year = two_digit_year || r.Text(Field::kIssueYear) == "89  ";
  }
  EXPECT_TRUE(high);
  EXPECT_TRUE(blank_team);
  EXPECT_TRUE(na_company);
  EXPECT_TRUE(two_digit_year);
  // With at most 39 teams, some team must be on at least 257 cards, since 39 * 256 is only 9984.
  EXPECT_LT(teams.size(), 40u);  // a few dozen teams over 9999 cards
}

TEST(CardFile, RegularCardsRepeatInAShortCycle) {
  const std::string file = CardFile(48, CardKind::kRegular);
  // n stops at 24, so the furthest card read is 30.
  for (int n = 1; n + 24 <= 48; ++n) {
    const CardRecord r = RecordAt(file, n);
    EXPECT_EQ(r.Text(Field::kPosition), RecordAt(file, n + 4).Text(Field::kPosition));
    EXPECT_EQ(r.Text(Field::kTeam), RecordAt(file, n + 6).Text(Field::kTeam));
  }
  std::set<std::string> positions;
  for (int n = 1; n <= 48; ++n) {
    positions.insert(std::string(RecordAt(file, n).Text(Field::kPosition)));
  }
  // The loop above would also pass if all positions were the same; exactly four values rule that
  // out.
  EXPECT_EQ(positions.size(), 4u);
}

}  // namespace
}  // namespace stackard::testing
