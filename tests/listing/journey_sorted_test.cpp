// Journeys through the sorted listing: the browser on the first card by
// Team, and modifying a card in it.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/journey.h"

namespace stackard::testing {
namespace {

TEST(SortedJourney, BrowserShowsTheFirstCardByTeamWithItsColours) {
  Journey j;
  TestApp& t = j.TeamListing().Run();
  // Each value in its field's colour, no note, the key line.
  EXPECT_SCREEN(t.screen(), "journey_browser_first_by_team");
}

TEST(SortedJourney, ModifiedNameIsWrittenInPlaceAndTheBrowserRedrawsWithTheNote) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kDown}).Modify(5, "Maddux, Gregory").Run();
  std::string data = t.DataFile();
  std::vector<CardRecord> expected = Teams();
  expected[1].SetText(Field::kPlayerName, "Maddux, Gregory");
  EXPECT_EQ(data, FileOf(expected));
  EXPECT_EQ(data.substr(kRecordSize + kPlayerOffset, kPlayerWidth),
            Pad("Maddux, Gregory", kPlayerWidth));

  // Drawn afresh: the title bar, the note, the key line, the same position;
  // the editing prompt and the cursor are gone.
  EXPECT_SCREEN(t.screen(), "journey_browser_after_modify");
}

TEST(SortedJourney, EscWhileChoosingTheRowResumesWithTheFileUnchanged) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF4}).Repeat(key::kDown, 5).Keys({key::kEsc}).Run();
  EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  ExpectCounter(t, "   1 of    3");
  const std::string label = FieldOf(Field::kPlayerName).label;
  EXPECT_EQ(t.Row(10, 2, 1 + static_cast<int>(label.size())), label);
  EXPECT_EQ(t.Fg(10, 2), kBrown);
  EXPECT_EQ(t.Bg(10, 2), kBlack);
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  ExpectKeyLine(t);
  EXPECT_EQ(t.Row(25, 79, 79), " ");
}

TEST(SortedJourney, ASecondF4StartsOnTheRowHighlightedLastTime) {
  Journey j;
  TestApp& t = j.TeamListing()
                   .Keys({key::kF4})
                   .Repeat(key::kDown, 5)
                   .Keys({key::kEsc, key::kDown, key::kF4})
                   .Run();
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(t.Bg(10, 2), kLightGray);  // Player's Name
  EXPECT_EQ(t.Fg(10, 2), kBlack);
  EXPECT_EQ(t.Bg(4, 2), kBlack);  // Issue Year
  EXPECT_EQ(t.Row(25, 2, 50), "Highlight the field you wish to modify and press ");
}

}  // namespace
}  // namespace stackard::testing
