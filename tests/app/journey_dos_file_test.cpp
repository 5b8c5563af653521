// Journeys on a data file carried over from DOS, named in capitals.

#include <gtest/gtest.h>

#include "support/journey.h"

namespace stackard::testing {
namespace {

// The run that only lists has its own block, so its Journey is destroyed before the second one
// sets up the same file name and deletes from it.
TEST(DosFileName, ACapitalFileIsListedAndKeepsItsNameThroughADelete) {
  {
    Journey j(Teams(), "STACKARD.DAT");
    TestApp& t = j.TeamListing().Run();
    ExpectCounter(t, "   1 of    3");
    EXPECT_EQ(PlayerShown(t), Pad("Aaron, Hank", kPlayerWidth));
    EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
  }
  Journey j(Teams(), "STACKARD.DAT");
  TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y')}).Run();
  // The delete takes Aaron, first in the listing. The file keeps its own order, Zorn before
  // Maddux, although the listing goes on with Maddux.
  EXPECT_EQ(t.dir.Read("STACKARD.DAT"), FileOf({Zorn(), Maddux()}));
  EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
  EXPECT_FALSE(t.dir.Exists("Temp.Dat"));
  ExpectCounter(t, "   1 of    2");
  EXPECT_EQ(PlayerShown(t), Pad("Maddux, Greg", kPlayerWidth));
}

TEST(DosFileName, EmptiedByADeleteItStaysTheOneFileAndGoesAtTheEnd) {
  const std::vector<CardRecord> one = {Aaron()};
  {
    Journey j(one, "STACKARD.DAT");
    // Emptied, then a card added on the add screen that follows.
    j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace}).Repeat(key::kEnter, kFieldCount);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    // One card deleted and one added: a length of exactly one record shows that the new card went
    // into the emptied file.
    EXPECT_EQ(t.dir.Read("STACKARD.DAT").size(), static_cast<std::size_t>(kRecordSize));
    EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
  }
  Journey j(one, "STACKARD.DAT");
  j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace, key::kEsc});
  // With no cards left the menu stands on Add, so one Down reaches Quit.
  j.Keys({key::kDown, key::kEnter, key::Char('y')});
  EXPECT_EQ(j.t.Run(), RunResult::kQuit);
  EXPECT_FALSE(j.t.dir.Exists("STACKARD.DAT"));
  EXPECT_FALSE(j.t.dir.Exists("Stackard.Dat"));
}

}  // namespace
}  // namespace stackard::testing
