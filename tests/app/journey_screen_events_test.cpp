// Journeys that check what each screen leaves behind and arms: the key line
// over what the browser's prompts left, F1, Esc and the cursor on every
// screen where the program waits.

#include <gtest/gtest.h>

#include <functional>

#include "support/journey.h"

namespace stackard::testing {
namespace {

// What the screens leave on rows 23 and 25 when they hand back to the
// browser: the key line is drawn over row 25 without clearing it first.
TEST(HandBack, TheKeyLineCoversWhatTheScreensLeft) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    char column79;  // what stays right of the key line
  };
  const Case cases[] = {
      {"modify cancelled", {key::kF4, key::kEsc}, ' '},
      {"delete refused", {key::kF8, key::Char('n')}, ' '},
      {"print choice left", {key::kF2, key::kEsc}, ' '},
      // The ready prompt's " Return" reaches one column further than the key line's.
      {"ready prompt left", {key::kF2, key::kEnter, key::kEsc}, 'n'},
      {"printed", {key::kF2, key::kEnter, key::kEnter}, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journey j;
    j.TeamListing().Keys({key::kDown});
    for (RawKey k : c.keys) j.Keys({k});
    TestApp& t = j.Run();
    ExpectKeyLine(t);
    EXPECT_EQ(t.Row(25, 79, 79), std::string(1, c.column79));
    EXPECT_EQ(t.Row(23), std::string(80, ' '));
    ExpectCounter(t, "   2 of    3");
    EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kBrowser));
  }
}

// The two key events and the cursor on every screen where the program
// waits, as the screens switch them.
TEST(ScreenEvents, EachScreenArmsHoldsOrSwitchesOffF1AndEsc) {
  using S = TrapState;
  struct Case {
    const char* name;
    std::function<void(Journey&)> keys;
    S help, escape;
    bool cursor;
    bool one_card = false;
    bool printer_ready = true;
  };
  const RawKey F1 = key::kF1, Esc = key::kEsc;
  const Case cases[] = {
      {"main menu", [](Journey&) {}, S::kArmed, S::kOff, false},
      {"quit prompt",
       [](Journey& j) {
         j.Keys({key::kUp, key::kEnter});
       },
       S::kArmed, S::kOff, false},
      {"listing choice", [](Journey& j) { j.Keys({key::kEnter}); }, S::kArmed, S::kOff, false},
      {"sort field menu",
       [](Journey& j) {
         j.Keys({key::kEnter, key::kEnter});
       },
       S::kArmed, S::kOff, false},
      {"browser", [](Journey& j) { j.TeamListing(); }, S::kArmed, S::kOff, false},
      {"modify, choosing the row", [](Journey& j) { j.TeamListing().Keys({key::kF4}); }, S::kArmed,
       S::kOff, false},
      {"modify, typing the text",
       [](Journey& j) {
         j.TeamListing().Keys({key::kF4, key::kEnter});
       },
       S::kArmed, S::kOff, true},
      {"delete question", [](Journey& j) { j.TeamListing().Keys({key::kF8}); }, S::kArmed, S::kOff,
       false},
      {"print choice", [](Journey& j) { j.TeamListing().Keys({key::kF2}); }, S::kArmed, S::kOff,
       false},
      {"ready prompt",
       [](Journey& j) {
         j.TeamListing().Keys({key::kF2, key::kEnter});
       },
       S::kArmed, S::kOff, false},
      {"printer problem",
       [](Journey& j) {
         j.TeamListing().Keys({key::kF2, key::kEnter, key::kEnter});
       },
       S::kArmed, S::kOff, false, false, false},
      {"search values",
       [](Journey& j) {
         j.Keys({key::kEnter, key::kDown, key::kEnter});
       },
       S::kArmed, S::kArmed, true},
      {"search values all empty",
       [](Journey& j) {
         j.Keys({key::kEnter, key::kDown, key::kEnter}).Repeat(key::kEnter, kFieldCount);
       },
       S::kArmed, S::kArmed, false},
      {"search found nothing", [](Journey& j) { j.Search("mets"); }, S::kArmed, S::kOff, false},
      {"search parameters shown", [](Journey& j) { j.Search("braves").Keys({key::kIns}); },
       S::kArmed, S::kOff, false},
      {"add form",
       [](Journey& j) {
         j.Keys({key::kDown, key::kEnter});
       },
       S::kArmed, S::kArmed, true},
      {"help over the add form",
       [F1](Journey& j) {
         j.Keys({key::kDown, key::kEnter, F1});
       },
       S::kOff, S::kOff, false},
      {"add form after the help",
       [F1, Esc](Journey& j) {
         j.Keys({key::kDown, key::kEnter, F1, Esc});
       },
       S::kArmed, S::kArmed, true},
      {"help over the search values",
       [F1](Journey& j) {
         j.Keys({key::kEnter, key::kDown, key::kEnter, F1});
       },
       S::kOff, S::kOff, false},
      {"help over the modify text",
       [F1](Journey& j) {
         j.TeamListing().Keys({key::kF4, key::kEnter, F1});
       },
       S::kOff, S::kOff, false},
      // Hidden until the field editor has handled the next key.
      {"modify text after the help",
       [F1, Esc](Journey& j) {
         j.TeamListing().Keys({key::kF4, key::kEnter, F1, Esc});
       },
       S::kArmed, S::kOff, false},
      {"modify text after the help and a key",
       [F1, Esc](Journey& j) {
         j.TeamListing().Keys({key::kF4, key::kEnter, F1, Esc, key::kRight});
       },
       S::kArmed, S::kOff, true},
      {"main menu after Esc in the add form",
       [Esc](Journey& j) {
         j.Keys({key::kDown, key::kEnter}).Type("19").Keys({Esc});
       },
       S::kArmed, S::kOff, false},
      {"file emptied notice",
       [](Journey& j) {
         j.TeamListing().Keys({key::kF8, key::Char('y')});
       },
       S::kArmed, S::kOff, false, true},
      {"add form after the file was emptied",
       [](Journey& j) {
         j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace});
       },
       S::kArmed, S::kArmed, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journey j(c.one_card ? std::vector<CardRecord>{Aaron()} : Teams());
    j.t.printer.ready = c.printer_ready;
    c.keys(j);
    TestApp& t = j.Run();
    EXPECT_TRUE(t.term.Empty());
    EXPECT_EQ(t.app().ui.keyboard.Help(), c.help);
    EXPECT_EQ(t.app().ui.keyboard.Escape(), c.escape);
    EXPECT_EQ(t.screen().CursorVisible(), c.cursor);
  }
}

// Esc struck ahead while the add form has Esc armed still abandons it.
TEST(ScreenEvents, EscTypedAheadInTheAddFormAbandonsIt) {
  Journey j;
  j.Keys({key::kDown, key::kEnter}).Type("1990").Keys({key::kEnter});
  j.t.term.Ahead(key::kEsc);
  TestApp& t = j.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(10, 30), kLightGray);
  EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_FALSE(t.screen().CursorVisible());
}

}  // namespace
}  // namespace stackard::testing
