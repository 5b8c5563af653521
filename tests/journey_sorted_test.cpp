// Journeys through the sorted listing: the browser on the first card by
// Team, and modifying a card in it.

#include <gtest/gtest.h>

#include "support/journey.h"

namespace stackard::testing {
namespace {

// Entry 1 by Team is the third record in the file, so the counter and the field values together
// show that the browser follows the sorted order and not the file order.
TEST(SortedJourney, BrowserShowsTheFirstCardByTeamWithItsColours) {
  Journey j;
  TestApp& t = j.TeamListing().Run();
  EXPECT_EQ(t.Row(1, 28, 52), "All items, sorted by Team");
  ExpectCounter(t, "   1 of    3");
  struct Value {
    int row, col;
    std::string text;
    int colour;
  };
  const Value values[] = {
      {4, 17, "1989", 2},
      {5, 17, Pad("Topps", 22), 5},
      {6, 17, Pad("Standard Issue", 25), 3},
      {7, 17, Pad("1", 6), 13},
      {8, 16, " 12    ", 5},
      {10, 17, Pad("Aaron, Hank", 30), 11},
      {11, 17, Pad("Atlanta Braves", 38), 5},
      {12, 17, Pad("Right Field", 25), 2},
      {16, 4, Pad("home runs", 74), 14},
      {21, 4, Pad("signed", 74), 12},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.row);
    // Row() includes its last column, hence the minus one: "1989" from column 17 ends at 17 + 4 -
    // 1 = 20. Checking the colour at both ends shows that the padding is drawn in the field's
    // colour too.
    int last = v.col + static_cast<int>(v.text.size()) - 1;
    EXPECT_EQ(t.Row(v.row, v.col, last), v.text);
    EXPECT_EQ(t.Fg(v.row, v.col), v.colour);
    EXPECT_EQ(t.Fg(v.row, last), v.colour);
    EXPECT_EQ(t.Bg(v.row, v.col), 0);
  }
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  ExpectKeyLine(t);
}

TEST(SortedJourney, ModifiedNameIsWrittenInPlaceAndTheBrowserRedrawsWithTheNote) {
  Journey j;
  // Five Downs take the highlight from Issue Year on row 4 past rows 5, 6, 7 and 8 to Player's
  // Name on row 10.
  TestApp& t = j.TeamListing().Keys({key::kDown}).Modify(5, "Maddux, Gregory").Run();
  std::string data = t.DataFile();
  std::vector<CardRecord> expected = Teams();
  expected[1].SetText(Field::kPlayerName, "Maddux, Gregory");
  EXPECT_EQ(data, FileOf(expected));
  // Skipping one whole record lands on the second card in the file, which is also entry 2 of the
  // listing. The new name must fill its fixed width with blanks.
  EXPECT_EQ(data.substr(kRecordSize + kPlayerOffset, kPlayerWidth),
            Pad("Maddux, Gregory", kPlayerWidth));

  // Drawn afresh: the title bar, the note, the key line, the same position.
  EXPECT_EQ(t.Row(1, 2, 15), "Stackard v2.3b");
  EXPECT_EQ(t.Row(1, 28, 52), "All items, sorted by Team");
  EXPECT_EQ(t.Row(2, 2, 79), std::string(78, '\xCD'));
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(PlayerShown(t), Pad("Maddux, Gregory", kPlayerWidth));
  EXPECT_EQ(t.Row(23, 6, 12), "Note:  ");
  EXPECT_EQ(t.Fg(23, 6), 14);
  EXPECT_EQ(t.Row(23, 13, 75), kModifiedNote);
  EXPECT_EQ(t.Fg(23, 13), 13);
  EXPECT_EQ(t.Row(23, 2, 5), "    ");  // the editing prompt is gone
  EXPECT_FALSE(t.screen().CursorVisible());
  EXPECT_EQ(t.Row(10, 2, 15), "Player's Name:");
  EXPECT_EQ(t.Bg(10, 2), 0);
  ExpectKeyLine(t);
}

TEST(SortedJourney, EscWhileChoosingTheRowResumesWithTheFileUnchanged) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF4}).Repeat(key::kDown, 5).Keys({key::kEsc}).Run();
  EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  ExpectCounter(t, "   1 of    3");
  EXPECT_EQ(t.Row(10, 2, 15), "Player's Name:");
  // The highlight stood on this label when Esc came, so its normal colours must have been put
  // back.
  EXPECT_EQ(t.Fg(10, 2), 6);
  EXPECT_EQ(t.Bg(10, 2), 0);
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  ExpectKeyLine(t);
  EXPECT_EQ(t.Row(25, 79, 79), " ");
}

TEST(SortedJourney, ASecondF4StartsOnTheRowHighlightedLastTime) {
  Journey j;
  // The Down between Esc and the second F4 changes the card, so the row is remembered for the
  // listing and not for one card.
  TestApp& t = j.TeamListing()
                   .Keys({key::kF4})
                   .Repeat(key::kDown, 5)
                   .Keys({key::kEsc, key::kDown, key::kF4})
                   .Run();
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(t.Bg(10, 2), 7);  // Player's Name
  EXPECT_EQ(t.Fg(10, 2), 0);
  EXPECT_EQ(t.Bg(4, 2), 0);  // Issue Year
  EXPECT_EQ(t.Row(25, 2, 50), "Highlight the field you wish to modify and press ");
}

}  // namespace
}  // namespace stackard::testing
