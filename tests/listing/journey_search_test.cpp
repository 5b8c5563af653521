// Journeys through the search: the matching cards, the parameters behind
// Ins, the refusals, Esc and help during the scan.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/journey.h"

namespace stackard::testing {
namespace {

TEST(SearchJourney, BrowsesTheMatchingCardsInFileOrderWithTheInsNote) {
  // Two of the three cards match, so one Space reaches the second and another goes round to the
  // first again.
  for (int spaces : {0, 1, 2}) {
    SCOPED_TRACE(spaces);
    Journey j;
    TestApp& t = j.Search("braves").Repeat(key::kSpace, spaces).Run();
    // Maddux, then Aaron, then Maddux again; the Ins note, the key line.
    EXPECT_SCREEN(t.screen(),
                  spaces == 1 ? "journey_search_second_of_two" : "journey_search_first_of_two");
  }
}

TEST(SearchJourney, InsShowsTheParametersUntilAKeyThenTheBrowserCellForCell) {
  Journey j;
  TestApp& t = j.Search("braves").Keys({key::kSpace, key::kIns}).Run();
  // The team as typed, the empty rows dotted.
  EXPECT_SCREEN(t.screen(), "journey_search_parameters");

  auto browsing = [](Journey& b) { b.Search("braves").Keys({key::kSpace}); };
  // Each script runs in a journey of its own; the one with Ins and a further key must end on the
  // same screen, the second card, in every cell.
  EXPECT_EQ(ScreenAfter([&](Journey& b) {
              browsing(b);
              b.Keys({key::kIns, key::Char('q')});
            }),
            ScreenAfter(browsing));
}

TEST(SearchJourney, AfterAChangeTheModifiedNoteReplacesTheInsNoteAndInsStillWorks) {
  {
    Journey j;
    // Five rows down is Player's Name, so the change leaves the team that was searched for alone.
    TestApp& t = j.Search("braves").Modify(5, "Maddux, Gregory").Run();
    EXPECT_EQ(t.Row(1, 34, 46), "Certain items");
    EXPECT_EQ(t.Row(23, 6, 79), "Note:  " + kModifiedNote + "    ");
    ExpectCounter(t, "   1 of    2");
  }
  Journey j;
  TestApp& t = j.Search("braves").Modify(5, "Maddux, Gregory").Keys({key::kIns}).Run();
  EXPECT_EQ(t.Row(5, 33, 46), "Parameters for");
  EXPECT_EQ(t.Row(16, 31, 36), "braves");
}

TEST(SearchJourney, EscLeavesForTheMainMenuAndASortedListingHasNoInsNote) {
  {
    Journey j;
    TestApp& t = j.Search("braves").Keys({key::kEsc}).Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), kLightGray);
  }
  // The listing choice reopens on "Certain items"; Up moves to "All items".
  auto sorted = [](Journey& b) {
    b.Search("braves").Keys({key::kEsc, key::kEnter, key::kUp, key::kEnter, key::kEnter});
  };
  Journey j;
  sorted(j);
  TestApp& t = j.Run();
  const std::string title = SortedTitle(Field::kIssueYear);
  // The title is centred: one of 31 characters begins at column 40 - 15 = 25 and ends at 55.
  const int col = 40 - static_cast<int>(title.size() / 2);
  EXPECT_EQ(t.Row(1, col, col + static_cast<int>(title.size()) - 1), title);
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  // An earlier search must not leave Ins working: with it or without it, the sorted listing ends
  // on the same screen.
  EXPECT_EQ(ScreenAfter([&](Journey& b) {
              sorted(b);
              b.Keys({key::kIns});
            }),
            ScreenAfter(sorted));
}

// Refusals and Esc in the search.

TEST(SearchRefusals, RefusedEntriesStartAgainFromEmptyRows) {
  struct Case {
    std::string team;
    std::string text;
  };
  // An empty team gives the search nothing to look for; "dodgers" is a proper entry but is on none
  // of the cards. Both texts are padded to 37 characters, so the prompt after them starts at
  // column 16 + 37 = 53 in either case.
  const Case cases[] = {
      {"", "As least one field must be defined!  "},
      {"dodgers", "No matches given the above input-    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    {
      Journey j;
      TestApp& t = j.Search(c.team).Run();
      EXPECT_EQ(t.Row(22, 16, 65), c.text + "Press any key");
      EXPECT_EQ(t.Fg(22, 16), kLightRed);
      EXPECT_EQ(t.Fg(22, 53), kBrown);
      EXPECT_EQ(t.Fg(21, 14), kYellow);
    }
    Journey j;
    TestApp& t = j.Search(c.team).Keys({key::kSpace}).Run();
    // The refusal's box is drawn over in black.
    EXPECT_EQ(t.Row(22, 15, 66), std::string(52, ' '));
    EXPECT_EQ(t.screen().At(22, 14).attr, MakeAttr(0, 0));
    EXPECT_EQ(t.Bg(9, 31), kLightGray);  // the first row is being entered again
    // These rows include 16, where "dodgers" stood, so a refused entry must be wiped and not
    // offered again.
    for (int row : {10, 11, 12, 13, 15, 16, 17, 18, 19}) {
      EXPECT_EQ(t.Row(row, 31, 64), std::string(34, ' ')) << row;
    }
    const std::string label = SearchLabelOf(Field::kTeam);
    EXPECT_EQ(t.Row(16, 16, 15 + static_cast<int>(label.size())), label);
  }
}

TEST(SearchRefusals, EscDuringEntryOrScanReturnsToTheMainMenu) {
  {
    Journey j;
    j.Keys({key::kEnter, key::kDown, key::kEnter, key::kEnter, key::kEnter}).Type("19");
    // Esc comes while a value is still being typed, with no Enter after it.
    TestApp& t = j.Keys({key::kEsc}).Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), kLightGray);  // "See current inventory" as before
    EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  }
  {
    Journey j;
    j.Search("braves");
    // Ahead delivers Esc during the scan, before the browser is there to read it.
    j.t.term.Ahead(key::kEsc);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), kLightGray);
    // Breaking off the scan must also switch the trap off again.
    EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  }
}

TEST(SearchRefusals, HelpDuringTheScanThenTheSearchGoesOn) {
  {
    Journey j;
    j.Search("braves");
    j.t.term.Ahead(key::kF1);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(HelpTopic::kCertainItems)));
  }
  Journey j;
  j.Search("braves");
  j.t.term.Ahead(key::kF1);
  // This Esc closes the help window and not the search: the scan goes on, finds both cards and
  // ends in the browser.
  TestApp& t = j.Keys({key::kEsc}).Run();
  EXPECT_EQ(t.Row(1, 34, 46), "Certain items");
  ExpectCounter(t, "   1 of    2");
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_FALSE(t.screen().CursorVisible());
}

}  // namespace
}  // namespace stackard::testing
