// Journeys that delete a card from the browser: the question, the answer,
// the compacted file and where the browser goes on.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/expected_paper.h"
#include "support/golden.h"
#include "support/journey.h"

namespace stackard::testing {
namespace {

TEST(DeleteJourney, AsksWithTwoBeepsAndIgnoresOtherKeys) {
  for (bool more_keys : {false, true}) {
    SCOPED_TRACE(more_keys);
    Journey j;
    // The listing opens on its first entry, so one Down reaches the second card before F8 asks the
    // question.
    j.TeamListing().Keys({key::kDown, key::kF8});
    if (more_keys) j.Keys({key::Char('x'), key::kEsc, key::kEnter});
    j.t.clock.ms_per_reading = 0;  // time passes only in sleeps: the pause is all of it
    TestApp& t = j.Run();
    EXPECT_SCREEN(t.screen(), "journey_delete_question");  // on the second card
    // Looks for the beeps as an unbroken run anywhere in the log, since a journey may sound other
    // tones before it reaches the question.
    auto at = std::search(t.tones.tones.begin(), t.tones.tones.end(), kDeleteBeeps.begin(),
                          kDeleteBeeps.end());
    EXPECT_NE(at, t.tones.tones.end());
    // The sum covers the whole journey and is the same in both rounds, so the ignored keys add no
    // pause and do not ask again.
    EXPECT_EQ(t.clock.slept_ms, 879);  // 16 ticks
    EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  }
}

TEST(DeleteJourney, NKeepsTheCard) {
  Journey j;
  // The answer is N, so the position must stay at entry 2 and the file must match byte for byte.
  TestApp& t = j.TeamListing().Keys({key::kDown, key::kF8, key::Char('N')}).Run();
  EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(PlayerShown(t), Pad("Maddux, Greg", kPlayerWidth));
  ExpectKeyLine(t);
  EXPECT_EQ(t.Row(25, 79, 79), " ");
}

TEST(DeleteJourney, YDeletesAndTheBrowserGoesOnAtTheEntryBefore) {
  // Sorted by Team the entries are Aaron, Maddux, Zorn.
  struct Case {
    int downs;
    std::vector<CardRecord> left;
    std::string counter, shown;
  };
  // The file order is Zorn, Maddux, Aaron, the reverse of the listing. Two Downs reach Zorn,
  // record 1; with it gone the listing is Aaron, Maddux, and the position goes from 3 to 2, which
  // is Maddux.
  const Case cases[] = {
      {0, {Zorn(), Maddux()}, "   1 of    2", "Maddux, Greg"},  // the first: the next one
      {1, {Zorn(), Aaron()}, "   1 of    2", "Aaron, Hank"},
      {2, {Maddux(), Aaron()}, "   2 of    2", "Maddux, Greg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    Journey j;
    TestApp& t = j.TeamListing().Repeat(key::kDown, c.downs).Keys({key::kF8, key::Char('Y')}).Run();
    EXPECT_EQ(t.DataFile(), FileOf(c.left));
    EXPECT_FALSE(t.dir.Exists("Temp.Dat"));
    ExpectCounter(t, c.counter);
    EXPECT_EQ(PlayerShown(t), Pad(c.shown, kPlayerWidth));
    // Nothing was modified in this journey, so the note row has to be blank; the next test expects
    // the note there.
    EXPECT_EQ(t.Row(23), std::string(80, ' '));
    ExpectKeyLine(t);
  }
}

TEST(DeleteJourney, TheModifiedNoteStaysAfterADelete) {
  Journey j;
  // The renamed card is the very one deleted. The note still stays, because it speaks of the order
  // of the listing and not of a single card.
  TestApp& t = j.TeamListing()
                   .Keys({key::kDown})
                   .Modify(5, "Maddux, Gregory")
                   .Keys({key::kF8, key::Char('y')})
                   .Run();
  ExpectCounter(t, "   1 of    2");
  EXPECT_EQ(t.Row(23, 6, 75), "Note:  " + kModifiedNote);
  EXPECT_EQ(PlayerShown(t), Pad("Aaron, Hank", kPlayerWidth));
  ExpectKeyLine(t);
}

TEST(DeleteJourney, TheOnlyCardOfASearchListingLeadsToTheMainMenu) {
  Journey j;
  // The search finds Zorn alone, so the delete empties the listing while two cards remain in the
  // file.
  TestApp& t = j.Search("yankees").Keys({key::kF8, key::Char('y')}).Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(8, 30), kLightGray);  // "See current inventory" still highlighted
  EXPECT_EQ(t.DataFile(), FileOf({Maddux(), Aaron()}));
}

TEST(DeleteJourney, TheOnlyCardOfTheFileLeadsToAnEmptyFileAndTheAddScreen) {
  Journey j({Aaron()});
  // Counts the checkpoints that ran. Without the final comparison with 3, a journey that ended
  // early would skip the expectations inside them and still pass.
  int reached = 0;
  j.TeamListing().Keys({key::kF8, key::Char('y')});
  j.Checkpoint([&](TestApp& t) {
    ++reached;
    EXPECT_EQ(t.Row(25, 2, 58), "The Inventory Data File is now empty--   Press any key...");
    EXPECT_EQ(t.Fg(25, 2), kLightRed);
    EXPECT_EQ(t.Fg(25, 43), kBrown);
    // The emptied file holds no bytes.
    EXPECT_EQ(t.app().file.RecordCount(), 0);
    EXPECT_EQ(t.DataFile(), "");
  });
  j.Keys({key::kSpace}).Checkpoint([&](TestApp& t) {
    ++reached;
    EXPECT_EQ(t.Row(1, 28, 51), "Add an Item to Inventory");
  });
  j.Keys({key::kEsc}).Checkpoint([&](TestApp& t) {
    ++reached;
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Row(10, 30, 50), "Add item to inventory");
    EXPECT_EQ(t.Bg(10, 30), kLightGray);
    EXPECT_EQ(t.Bg(8, 30), kBlack);
    EXPECT_EQ(t.app().file.RecordCount(), 0);
    EXPECT_EQ(t.DataFile(), "");
  });
  // Quit: an inventory left with no cards is not left behind.
  j.Keys({key::kDown, key::kEnter, key::Char('y')});
  // Runs the application itself rather than j.Run(), because the result of the run is needed here
  // and j.Run() returns the TestApp.
  EXPECT_EQ(j.t.Run(), RunResult::kQuit);
  EXPECT_EQ(reached, 3);
  EXPECT_FALSE(j.t.dir.Exists("Stackard.Dat"));
}

TEST(DeleteJourney, TheBrowserWorksOnTheCompactedFileAfterwards) {
  // Aaron (record 3) deleted first: Maddux is now entry 1, still record 2.
  {
    Journey j;
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y')}).Modify(5, "Maddux, G.").Run();
    std::vector<CardRecord> expected = {Zorn(), Maddux()};
    expected[1].SetText(Field::kPlayerName, "Maddux, G.");
    EXPECT_EQ(t.DataFile(), FileOf(expected));
    ExpectCounter(t, "   1 of    2");
  }
  {
    Journey j;
    // Two deletes in a row: Aaron goes first, then Maddux, now entry 1. Zorn is left as record 1
    // and as the single entry, so the second delete must have used the listing as the first one
    // left it.
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y'), key::kF8, key::Char('y')}).Run();
    EXPECT_EQ(t.DataFile(), FileOf({Zorn()}));
    ExpectCounter(t, "   1 of    1");
    EXPECT_EQ(PlayerShown(t), Pad("Zorn, Al", kPlayerWidth));
  }
  {
    Journey j;
    TestApp& t =
        j.TeamListing().Keys({key::kF8, key::Char('y'), key::kF2, key::kEnter, key::kEnter}).Run();
    // The heading must count the 2 cards that are left, and the deleted name must not appear
    // anywhere in the printed bytes.
    EXPECT_NE(t.printer.bytes.find(TeamListingHeading(2)), std::string::npos);
    EXPECT_EQ(t.printer.bytes.find("Aaron"), std::string::npos);
  }
}

TEST(DeleteJourney, ASearchListingKeepsItsParametersAfterADelete) {
  Journey j;
  // The search lists Maddux, then Aaron. Deleting Maddux, record 2, moves Aaron from record 3 to
  // record 2, and the listing has to follow for his name to be shown.
  TestApp& t = j.Search("braves").Keys({key::kF8, key::Char('y')}).Run();
  EXPECT_EQ(t.DataFile(), FileOf({Zorn(), Aaron()}));
  ExpectCounter(t, "   1 of    1");
  EXPECT_EQ(PlayerShown(t), Pad("Aaron, Hank", kPlayerWidth));
  EXPECT_EQ(t.Row(23, 6, 73), "Note:  " + kInsNote);
  // A second journey repeats the delete and then presses Ins, which must still open the parameters
  // of the search.
  Journey k;
  TestApp& u = k.Search("braves").Keys({key::kF8, key::Char('y'), key::kIns}).Run();
  EXPECT_EQ(u.Row(5, 33, 46), "Parameters for");
}

}  // namespace
}  // namespace stackard::testing
