// Journeys that print from the browser: the choice line, the ready prompt,
// the job, a printer fault, help during the job.

#include <gtest/gtest.h>

#include <string>

#include "print/printer_dialogs.h"
#include "support/expected_paper.h"
#include "support/golden.h"
#include "support/journey.h"
#include "tui/help_topics.h"

namespace stackard::testing {
namespace {

TEST(PrintJourney, ChoiceLineDrawnOverTheKeyLine) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF2}).Run();
  // "All" highlighted; the browser's " Esc  Return" still at the right.
  EXPECT_SCREEN(t.screen(), "journey_print_choice");
}

TEST(PrintJourney, TheChoiceIsRememberedAcrossTwoF2s) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF2, key::kRight, key::kEsc, key::kF2}).Run();
  EXPECT_EQ(t.Bg(25, 27), kLightGray);
  EXPECT_EQ(t.Bg(25, 8), kBlack);
  Journey k;
  TestApp& u =
      k.TeamListing().Keys({key::kF2, key::kRight, key::kEnter, key::kEsc, key::kF2}).Run();
  EXPECT_EQ(u.Bg(25, 27), kLightGray);
  EXPECT_EQ(u.printer.bytes, "");
}

TEST(PrintJourney, ReadyPromptThenTheJobAndTheBrowserOnTheSameCard) {
  {
    Journey j;
    TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter}).Run();
    EXPECT_EQ(t.Row(25, 2, 37), "Ready your printer and press  ENTER ");
    EXPECT_EQ(t.Bg(25, 31), kLightGray);
    EXPECT_EQ(t.Row(25, 68, 79), " Esc  Return");
    EXPECT_EQ(t.Bg(25, 68), kLightGray);
    EXPECT_EQ(t.Fg(25, 73), kBrown);
  }
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter}).Run();
  const std::string& paper = t.printer.bytes;
  EXPECT_NE(paper.find("\r\n" + TeamListingHeading(3) + "\r\n"), std::string::npos);
  EXPECT_TRUE(paper.ends_with("End of Listing--  \x0c"));
  // The cards in the listing's order.
  std::size_t aaron = paper.find("Aaron, Hank"), maddux = paper.find("Maddux, Greg"),
              zorn = paper.find("Zorn, Al");
  EXPECT_LT(aaron, maddux);
  EXPECT_LT(maddux, zorn);
  EXPECT_NE(zorn, std::string::npos);
  EXPECT_EQ(t.printer.jobs_ended, 1);
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(PlayerShown(t), Pad("Maddux, Greg", kPlayerWidth));
  ExpectKeyLine(t);
}

TEST(PrintJourney, APrinterFaultIsReportedThenTheBrowserIsBack) {
  {
    Journey j;
    j.t.printer.ready = false;
    TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter}).Run();
    EXPECT_EQ(t.Row(25, 15, 68), "There's a problem with the printer--  Press any key...");
    EXPECT_EQ(t.Fg(25, 15), kLightRed);
    EXPECT_EQ(t.Fg(25, 53), kBrown);
  }
  Journey j;
  j.t.printer.ready = false;
  TestApp& t =
      j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter, key::kSpace}).Run();
  EXPECT_EQ(t.printer.bytes, "");
  ExpectCounter(t, "   2 of    3");
  EXPECT_EQ(PlayerShown(t), Pad("Maddux, Greg", kPlayerWidth));
  ExpectKeyLine(t);
  EXPECT_EQ(t.Row(25, 79, 79), " ");
}

// F1 at the printer problem opens the help on printer problems; once the
// message has its key, F1 in the browser opens the browser's topic again.
TEST(PrintJourney, HelpAtThePrinterProblemOpensAtThePrinterTopic) {
  Journey j;
  j.t.printer.ready = false;
  int reached = 0;
  j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter, key::kF1});
  j.Checkpoint([&](TestApp& t) {
    ++reached;
    EXPECT_EQ(t.Row(6, 12, 19), "Line " + std::to_string(HelpLineOf(HelpTopic::kPrinterProblems)));
  });
  // Esc closes the help; the message still waits for its key.
  j.Keys({key::kEsc}).Checkpoint([&](TestApp& t) {
    ++reached;
    EXPECT_EQ(t.Row(25, 15, 68), "There's a problem with the printer--  Press any key...");
  });
  j.Keys({key::kSpace, key::kF1});
  TestApp& t = j.Run();
  EXPECT_EQ(reached, 2);
  EXPECT_EQ(t.Row(6, 12, 18), "Line 76");
}

// F1 struck while the job prints: the help opens over the printing message at
// the browser's line, and once closed the job goes on and ends as without it.
TEST(PrintJourney, HelpDuringTheJobThenTheJobGoesOn) {
  auto printing = [](Journey& b) {
    b.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter});
  };
  {
    Journey j;
    printing(j);
    j.t.term.Ahead(key::kF1);  // typed while the job runs; the help then waits
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(HelpTopic::kBrowser)));
    EXPECT_FALSE(t.printer.bytes.empty());
    EXPECT_FALSE(t.printer.bytes.ends_with("End of Listing--  \f"));
    EXPECT_EQ(t.printer.jobs_ended, 0);
  }
  Journey plain;
  printing(plain);
  TestApp& without = plain.Run();
  Journey j;
  printing(j);
  j.t.term.Ahead(key::kF1);
  TestApp& t = j.Keys({key::kEsc}).Run();
  EXPECT_EQ(t.printer.bytes, without.printer.bytes);
  EXPECT_EQ(t.printer.jobs_ended, 1);
  // The same screen; only the invisible colour of a blank may differ, as the
  // help gives back the colour of the cell under the cursor.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell a = t.screen().At(r, c), b = without.screen().At(r, c);
      EXPECT_EQ(a.ch, b.ch) << r << "," << c;
      EXPECT_EQ(a.ch == ' ' ? AttrBg(a.attr) : a.attr, b.ch == ' ' ? AttrBg(b.attr) : b.attr)
          << r << "," << c;
    }
  }
  ExpectCounter(t, "   2 of    3");
}

}  // namespace
}  // namespace stackard::testing
