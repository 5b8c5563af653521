// Journeys into the help from the browser, its prompts, a print job and a
// sort.

#include <gtest/gtest.h>

#include "support/journey.h"

namespace stackard::testing {
namespace {

TEST(HelpJourney, OpensAtTheBrowsersLineAndKeepsWhereTheUserLeftIt) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    int shown;  // the help's top line
  };
  const Case cases[] = {
      {"first F1", {key::kF1}, HelpLineOf(HelpTopic::kBrowser)},
      {"scrolled, closed, another card",
       {key::kF1, key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc, key::kDown, key::kF1},
       HelpLineOf(HelpTopic::kBrowser) + 4},
      {"after a cancelled modify",
       {key::kF1, key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc, key::kF4, key::kEsc,
        key::kF1},
       HelpLineOf(HelpTopic::kBrowser)},
      {"modify row highlighted",
       {key::kF4, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kF1},
       FieldOf(Field::kPlayerName).help_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journey j;
    j.TeamListing();
    for (RawKey k : c.keys) j.Keys({k});
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(4, 12, 23), "Help Screen ");
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(c.shown));
  }
}

// F1 inside the browser's prompts: the help opens over them and, once
// closed, the prompt is back as it was and goes on.
TEST(HelpJourney, PromptsGoOnAfterTheHelp) {
  struct Case {
    const char* name;
    std::vector<RawKey> before;  // up to the prompt
    int shown;                   // the help's top line
  };
  const Case cases[] = {
      {"delete question", {key::kF8}, HelpLineOf(HelpTopic::kBrowser)},
      {"print choice", {key::kF2, key::kRight}, HelpLineOf(HelpTopic::kBrowser)},
      {"ready prompt", {key::kF2, key::kEnter}, HelpLineOf(HelpTopic::kBrowser)},
      {"modify choice", {key::kF4, key::kDown}, FieldOf(Field::kIssueCompany).help_line},
      {"modify editing",
       {key::kF4, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter},
       FieldOf(Field::kPlayerName).help_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prompt = [&](Journey& b) {
      b.TeamListing().Keys({key::kDown});
      for (RawKey k : c.before) b.Keys({k});
    };
    Journey j;
    prompt(j);
    TestApp& t = j.Keys({key::kF1}).Run();
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(c.shown));
    EXPECT_EQ(ScreenAfter([&](Journey& b) {
                prompt(b);
                b.Keys({key::kF1, key::kEsc});
              }),
              ScreenAfter(prompt));
  }
  // The question still takes its answer.
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF8, key::kF1, key::kEsc, key::Char('y')}).Run();
  EXPECT_EQ(t.DataFile(), FileOf({Zorn(), Maddux()}));
  ExpectCounter(t, "   1 of    2");
}

TEST(HelpJourney, ClosingTheHelpGivesTheBrowserBackCellForCell) {
  auto browsing = [](Journey& b) { b.TeamListing().Keys({key::kDown}); };
  EXPECT_EQ(ScreenAfter([&](Journey& b) {
              browsing(b);
              b.Keys({key::kF1, key::kDown, key::kEsc});
            }),
            ScreenAfter(browsing));
}

// F1 in the middle of a print job: the help opens over the job's screen,
// and once it is closed the job prints on to the end.
TEST(HelpJourney, DuringThePrintJobTheJobGoesOnAfterTheHelp) {
  auto printing = [](Journey& b) {
    b.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter});
  };
  Journey plain;
  printing(plain);
  TestApp& p = plain.Run();
  const std::string paper = p.printer.bytes;
  {
    Journey j;
    printing(j);
    j.t.term.Ahead(key::kF1);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(4, 12, 23), "Help Screen ");
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(HelpTopic::kBrowser)));
    EXPECT_LT(t.printer.bytes.size(), paper.size());  // stopped while the help is open
    EXPECT_FALSE(t.screen().CursorVisible());
  }
  Journey j;
  printing(j);
  j.t.term.Ahead(key::kF1);
  TestApp& t = j.Keys({key::kEsc}).Run();
  EXPECT_EQ(t.printer.bytes, paper);
  EXPECT_EQ(t.printer.jobs_ended, 1);
  // What shows is the same; a blank may keep the colour the help put back
  // (that of the cell under the cursor) as its unseen foreground.
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell &got = t.screen().At(r, c), &want = p.screen().At(r, c);
      EXPECT_EQ(got.ch, want.ch) << r << "," << c;
      if (want.ch == ' ') {
        EXPECT_EQ(AttrBg(got.attr), AttrBg(want.attr)) << r << "," << c;
      } else {
        EXPECT_EQ(got.attr, want.attr) << r << "," << c;
      }
    }
  }
  EXPECT_FALSE(t.screen().CursorVisible());
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
}

// F1 struck twice while the listing is sorted opens the help once, over
// the first card; after Esc the browser waits for its key.
TEST(HelpJourney, TwoPressesWhileSortingOpenTheHelpOnce) {
  auto listing = [](Journey& b) { b.TeamListing(); };
  Journey j;
  j.Keys({key::kEnter, key::kEnter}).Repeat(key::kDown, 4).Keys({key::kEnter});
  j.t.term.Ahead(key::kF1).Ahead(key::kF1);
  TestApp& t = j.Keys({key::kEsc}).Run();
  EXPECT_EQ(t.screen().Cells(), ScreenAfter(listing));
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  // One click for the Esc that closed the help; nothing else was read in it.
  int clicks = 0;
  for (const Tone& x : t.tones.tones) clicks += x == kClickTone;
  Journey k;
  listing(k);
  int plain_clicks = 0;
  for (const Tone& x : k.Run().tones.tones) plain_clicks += x == kClickTone;
  EXPECT_EQ(clicks, plain_clicks + 1);
}

}  // namespace
}  // namespace stackard::testing
