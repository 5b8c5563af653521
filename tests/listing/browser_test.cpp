/*
 * Checks the card browser in two settings. Some tests drive the whole program through TestApp,
 * from the title page to a sorted listing, and read the screen left when the scripted keys have
 * run out. The others build a Rig, a small listing with fake actions, and call RunBrowser
 * directly. There a thrown InputClosed means the browser was still waiting for a key, while a
 * returned NextScreen means it left. Files, listing and keys are set up before the run, as keys
 * are only queued until then.
 */
#include "listing/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/test_app.h"
#include "support/test_helpers.h"
#include "tui/primitives.h"

namespace stackard::testing {
namespace {

constexpr Tone kErrorClick{400, 6};

int ErrorClicks(const ToneLog& log) {
  return static_cast<int>(std::count(log.tones.begin(), log.tones.end(), kErrorClick));
}

// Cards whose years 1901, 1902, ... put them in record order when sorted by
// Issue Year, card number n on the n-th.
std::vector<CardRecord> NumberedCards(int n) {
  return Cards(n, [](int i) {
    return CardValues{.year = std::to_string(1900 + i), .number = std::to_string(i)};
  });
}

// Title page, "See current inventory", "All items", "Issue Year".
void OpenBrowser(TestApp& t, const std::vector<CardRecord>& cards) {
  t.WriteCards(cards);
  t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
}

std::string Counter(int pos, int count) {
  // Numbers up to 9999 take 12 characters and the closing null, so 16 bytes are enough. The 12
  // characters are the width of columns 68 to 79, where the tests look for them.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d of %4d", pos, count);
  return buf;
}

TEST(Browser, ShowsTheFirstCardOnTheEntryForm) {
  TestApp t;
  OpenBrowser(t, {MakeCard({.year = "1991",
                            .company = "Fleer",
                            .type_set = "Update",
                            .number = "U-7",
                            .quantity = -3,
                            .player = "Ryan, Nolan",
                            .team = "Texas Rangers",
                            .position = "Pitcher",
                            .phrases = "No-hitter",
                            .comments = "Signed"}),
                  MakeCard({.year = "1992"})});
  t.Run();
  // The title and counter, each value in its field's colour (a negative
  // quantity as it is), the key line; no note on a sorted listing.
  EXPECT_SCREEN(t.screen(), "browser_first_card");
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kBrowser));
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
}

TEST(Browser, AShorterQuantityLeavesNoDigitsOfTheLongerOne) {
  TestApp t;
  OpenBrowser(
      t, {MakeCard({.year = "1901", .quantity = 1234}), MakeCard({.year = "1902", .quantity = 5}),
          MakeCard({.year = "1903", .quantity = -32768})});
  t.term.Press(key::kDown);
  t.Run();
  // Columns 17 to 20 held 1234 a moment before. The 5 is followed by blanks up to column 22, so
  // the field is written at its full width and 234 does not stay behind it.
  EXPECT_EQ(t.Row(8, 16, 22), " 5     ");
  EXPECT_EQ(t.Fg(8, 22), kMagenta);
}

TEST(Browser, ScrollingKeysMoveAndClickAtTheEnds) {
  struct Case {
    int count;
    std::vector<RawKey> keys;
    int pos;
    // Counted over the whole run, so the keys that open the browser must not click either.
    int clicks;
  };
  using namespace key;
  // A page is ten entries: from 1, PgDn goes to 11 and 21, and the next, which would be 31, stops
  // at 25 without a click. A movement key clicks only when the browser already stands at that end.
  // Space is the exception, going from the last entry round to the first.
  const Case cases[] = {
      // One entry: every key is at an end; Space keeps the entry without a sound.
      {1, {kDown}, 1, 1},
      {1, {kUp}, 1, 1},
      {1, {kPgDn}, 1, 1},
      {1, {kPgUp}, 1, 1},
      {1, {kHome}, 1, 1},
      {1, {kEnd}, 1, 1},
      {1, {kSpace, kSpace}, 1, 0},
      // 25 entries, at the first.
      {25, {kUp}, 1, 1},
      {25, {kPgUp}, 1, 1},
      {25, {kHome}, 1, 1},
      {25, {kDown}, 2, 0},
      {25, {kDown, kUp}, 1, 0},
      {25, {kPgDn, kPgDn}, 21, 0},
      {25, {kSpace, kSpace}, 3, 0},
      // ... and at the last.
      {25, {kEnd}, 25, 0},
      {25, {kEnd, kDown}, 25, 1},
      {25, {kEnd, kPgDn}, 25, 1},
      {25, {kEnd, kEnd}, 25, 1},
      {25, {kEnd, kSpace}, 1, 0},
      {25, {kEnd, kHome}, 1, 0},
      {25, {kEnd, kUp}, 24, 0},
      // PgDn stops at the last entry, PgUp at the first, both silently.
      {25, {kPgDn, kPgDn, kPgDn}, 25, 0},
      {25, {kPgDn, kPgDn, kPgDn, kPgDn}, 25, 1},
      {25, {kEnd, kPgUp, kPgUp}, 5, 0},
      {25, {kEnd, kPgUp, kPgUp, kPgUp}, 1, 0},
      {25, {kEnd, kPgUp, kPgUp, kPgUp, kPgUp}, 1, 1},
      // Other keys change nothing.
      {25, {kDown, kLeft, Char('a'), kEnter, key::kF3}, 2, 0},
      // Nor do chords: Ctrl+End, Ctrl+Home, Ctrl+Down, Alt+Down, Alt+PgDn,
      // Alt+Space are keys of their own. Shift with a cursor key is that key.
      {25, {kDown, kEnd.With(kModCtrl)}, 2, 0},
      {25, {kDown, kHome.With(kModCtrl)}, 2, 0},
      {25, {kDown.With(kModCtrl), kDown.With(kModAlt), kPgDn.With(kModAlt)}, 1, 0},
      {25, {kSpace.With(kModAlt), kUp.With(kModAlt)}, 1, 0},
      {25, {kDown.With(kModShift), kDown.With(kModShift)}, 3, 0},
      {25, {kEnd.With(kModShift), kPgUp.With(kModShift)}, 15, 0},
  };
  for (const Case& c : cases) {
    TestApp t;
    OpenBrowser(t, NumberedCards(c.count));
    for (RawKey k : c.keys) t.term.Press(k);
    t.Run();
    std::string what = std::to_string(c.count) + " entries, " + std::to_string(c.keys.size()) +
                       " keys ending in " + std::to_string(c.keys.back().code);
    EXPECT_EQ(t.Row(1, 68, 79), Counter(c.pos, c.count)) << what;
    // Card n stands at position n, so the number on the card must agree with the counter. Padding
    // to six cells catches leftovers too: going from 25 to 1 must show a lone 1, not 15.
    EXPECT_EQ(t.Row(7, 17, 22), Pad(std::to_string(c.pos), 6)) << what;
    EXPECT_EQ(ErrorClicks(t.tones), c.clicks) << what;
  }
}

TEST(Browser, EscReturnsToTheMainMenu) {
  TestApp t;
  OpenBrowser(t, NumberedCards(3));
  t.term.Press(key::kDown).Press(key::kEsc);
  t.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(8, 30), kLightGray);
  EXPECT_FALSE(t.app().listing.current.from_search);
}

TEST(Browser, InsDoesNothingOnASortedListing) {
  TestApp t;
  OpenBrowser(t, NumberedCards(3));
  // Moving to the second card first makes a fall back to the first one visible: the counter would
  // say 1.
  t.term.Press(key::kDown).Press(key::kIns);
  t.Run();
  EXPECT_EQ(t.Row(1, 68, 79), Counter(2, 3));
  EXPECT_EQ(t.Row(7, 17, 17), "2");
}

TEST(Browser, HelpPressedWhileSortingOpensOnceTheCardIsOnScreen) {
  // Two presses must count as one. Only a single Esc follows, so a second F1 kept for later would
  // open help again and the checks on the restored screen would fail.
  for (int presses : {1, 2}) {
    TestApp t;
    t.WriteNumberedHelp();
    OpenBrowser(t, NumberedCards(3));
    for (int i = 0; i < presses; ++i) t.term.Ahead(key::kF1);  // typed during "Sorting... "
    t.term.Press(key::kEsc);                                   // leaves the help screen
    t.Run();
    // The help screen opened over the first card, not over "Sorting... ".
    const ScreenCells& under = t.app().ui.Saved(ScreenSlot::kUnderHelp);
    std::string counter;
    // The saved cells lie in one flat array counted from 0, so index c - 1 is row 1, column c, and
    // 24 * kCols + 1 below is row 25, column 2.
    for (int c = 68; c <= 79; ++c) counter += static_cast<char>(under[c - 1].ch);
    EXPECT_EQ(counter, Counter(1, 3));
    EXPECT_EQ(under[24 * kCols + 1].ch, 24);  // the key line
    // It opened once: the browser waits again, its screen restored.
    EXPECT_EQ(t.Row(1, 68, 79), Counter(1, 3));
    EXPECT_EQ(t.Row(4, 17, 20), "1901");
    EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  }
}

TEST(Browser, HelpPressedWhileACardIsDrawnOpensAtLine76OverThatCard) {
  TestApp t;
  t.WriteNumberedHelp();
  OpenBrowser(t, NumberedCards(3));
  // No Esc follows, so the help window is still open at the end and row 6 shows the line it opened
  // at.
  t.term.Press(key::kDown).Ahead(key::kF1);
  t.Run();
  EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(HelpTopic::kBrowser)));
  const ScreenCells& under = t.app().ui.Saved(ScreenSlot::kUnderHelp);
  std::string counter;
  for (int c = 68; c <= 79; ++c) counter += static_cast<char>(under[c - 1].ch);
  EXPECT_EQ(counter, Counter(2, 3));
}

// --- The browser alone, with its actions and the search listing's extras.

class FakeActions : public BrowserActions {
 public:
  NextScreen Print() override { return Act('P'); }
  NextScreen Modify() override { return Act('M'); }
  NextScreen Delete() override { return Act('D'); }

  // Plays any of the three actions, which differ only in the letter added to calls, and answers
  // with the prepared result. Either pointer may be null, which skips its step; Rig sets both.
  NextScreen Act(char what) {
    calls += what;
    // Row 3 keeps this text unless the browser redraws its whole screen, which is how a test tells
    // kRedrawBrowser from kResumeBrowser.
    if (ui) ui->screen.Print(3, 1, "scribble", 7, 0);
    if (listing) listing->modified = set_modified;
    return result;
  }

  Ui* ui = nullptr;
  Listing* listing = nullptr;
  NextScreen result = NextScreen::kResumeBrowser;
  bool set_modified = false;
  std::string calls;
};

// A browser without the program around it. Members are built in the order they are declared: dir
// comes before file, which takes its path, and term, tones and clock before ui, which is given all
// three. The actions hold the addresses of ui and listing, so a copied Rig would still act on the
// first one's members.
struct Rig {
  Rig() : ui(term, tones, clock), file(dir.path()) {
    // Four cards are stored but three are listed, in the order 4, 2, 3, so position 1 shows card 4
    // and card 1 is not in the listing. The fourth slot is room beyond count.
    dir.Write("Stackard.Dat", FileOf(NumberedCards(4)));
    file.Open();
    listing.Reset("Certain items", 4);
    listing.count = 3;
    listing.record_no = {4, 2, 3, 0};
    actions.ui = &ui;
    actions.listing = &listing;
  }

  NextScreen Run(NextScreen entry) { return RunBrowser(ui, file, listing, actions, entry); }
  std::string Row(int r, int from = 1, int to = kCols) const {
    return ui.screen.RowText(r, from, to);
  }

  TempDir dir;
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui;
  InventoryFile file;
  Listing listing;
  FakeActions actions;
};

TEST(RunBrowser, ShowsTheListingsRecordsInItsOrder) {
  Rig r;
  r.term.Press(key::kDown);
  EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
  EXPECT_EQ(r.Row(1, 68, 79), Counter(2, 3));
  EXPECT_EQ(r.Row(7, 17, 17), "2");
  r.listing.pos = 1;
  r.term.Press(key::kEnd);
  EXPECT_THROW(r.Run(NextScreen::kResumeBrowser), InputClosed);
  EXPECT_EQ(r.Row(7, 17, 17), "3");
}

TEST(RunBrowser, CounterIsRightAlignedInFourCellsEach) {
  Rig r;
  r.listing.Reset("All items", 9999);
  r.listing.count = 9999;
  // Each position shows record 1, so 9999 entries need no larger file.
  r.listing.record_no.assign(9999, 1);
  for (int pos : {1, 3, 120, 9999}) {
    r.listing.pos = pos;
    ShowEntry(r.ui, r.file, r.listing);
    EXPECT_EQ(r.Row(1, 68, 79), Counter(pos, 9999));
  }
  EXPECT_EQ(r.Row(1, 68, 79), "9999 of 9999");
  // The shorter counter is drawn over "9999 of 9999", so its leading blanks must really be
  // written.
  r.listing.count = 120;
  r.listing.pos = 3;
  ShowEntry(r.ui, r.file, r.listing);
  EXPECT_EQ(r.Row(1, 68, 79), "   3 of  120");
}

TEST(Browser, ControlBytesAnd255InAFileAreSortedAndShownAsStored) {
  // Record 1 is all bytes 255 (Quantity -1), record 2 cycles through 0-31.
  std::string high(300, '\xff');
  std::string low(300, '\0');
  // The cycle alone would put 25 and 26 in bytes 57 and 58. With 7 and 0 there instead the
  // quantity reads 7, as it is stored low byte first.
  for (std::size_t i = 0; i < low.size(); ++i) low[i] = static_cast<char>(i % 32);
  low[57] = 7;  // Quantity 7
  low[58] = 0;
  for (bool second : {false, true}) {
    TestApp t;
    t.dir.Write("Stackard.Dat", high + low);
    t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter);
    for (int i = 0; i < 4; ++i) t.term.Press(key::kDown);  // "Team"
    t.term.Press(key::kEnter);
    if (second) t.term.Press(key::kDown);
    t.Run();
    // Bytes compare as unsigned, so the 255s come after the control codes: record 2 is at position
    // 1 and record 1 at position 2.
    const std::string& rec = second ? high : low;
    // Bytes 89 to 126 of the record fill columns 17 to 54 one to one; a control code acted on
    // instead of drawn would shift or drop cells.
    EXPECT_EQ(t.Row(11, 17, 54), rec.substr(89, 38)) << second;
    EXPECT_EQ(t.Row(16, 4, 77), rec.substr(152, 74)) << second;
    EXPECT_EQ(t.Row(8, 16, 22), second ? "-1     " : " 7     ");
    EXPECT_EQ(t.Fg(11, 54), kMagenta);
    EXPECT_EQ(t.screen().At(11, 55).ch, ' ');  // nothing written past the field
    EXPECT_EQ(t.Row(1, 68, 79), second ? "   2 of    2" : "   1 of    2");
  }
}

TEST(Browser, AFileOfMoreCardsThanTheLimitShowsItsWholeCount) {
  // Such a file comes from elsewhere; its counter keeps one width for the
  // listing and ends where the usual one ends.
  TestApp t;
  std::string file = FileOf({MakeCard({})});
  std::string all;
  for (int i = 0; i < 10000; ++i) all += file;
  t.dir.Write("Stackard.Dat", all);
  t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
  t.term.Press(key::kEnd);
  TestApp u;
  u.dir.Write("Stackard.Dat", all);
  u.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
  u.term.Press(key::kEnd).Press(key::kHome);
  t.Run();
  u.Run();
  EXPECT_EQ(t.Row(1, 66, 80), "10000 of 10000 ");
  EXPECT_EQ(t.Fg(1, 66), kLightMagenta);
  // The 1 is padded to five cells to match 10000, and the counter still ends at column 79.
  EXPECT_EQ(u.Row(1, 66, 80), "    1 of 10000 ");
}

TEST(RunBrowser, ActionsContinueWhereTheyReturn) {
  struct Case {
    RawKey key;
    char call;
    NextScreen result;
    NextScreen returned;  // kProgramEnd: the browser still waits
    bool redrawn;
  };
  const Case cases[] = {
      {key::kF2, 'P', NextScreen::kResumeBrowser, NextScreen::kProgramEnd, false},
      {key::kF4, 'M', NextScreen::kResumeBrowser, NextScreen::kProgramEnd, false},
      {key::kF4, 'M', NextScreen::kRedrawBrowser, NextScreen::kProgramEnd, true},
      {key::kF8, 'D', NextScreen::kResumeBrowser, NextScreen::kProgramEnd, false},
      {key::kF8, 'D', NextScreen::kMainMenu, NextScreen::kMainMenu, false},
      {key::kF8, 'D', NextScreen::kAddItem, NextScreen::kAddItem, false},
      {key::Char('<'), 'P', NextScreen::kResumeBrowser, NextScreen::kProgramEnd, false},
      {key::Char('>'), 'M', NextScreen::kResumeBrowser, NextScreen::kProgramEnd, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.actions.result = c.result;
    r.term.Press(key::kDown).Press(c.key);
    // Stays as it is when Run throws, so kProgramEnd means no screen was returned. None of the
    // actions in the table returns it itself.
    NextScreen got = NextScreen::kProgramEnd;
    try {
      got = r.Run(NextScreen::kBrowseListing);
    } catch (const InputClosed&) {
    }
    EXPECT_EQ(r.actions.calls, std::string(1, c.call));
    EXPECT_EQ(got, c.returned) << c.call;
    if (c.returned == NextScreen::kProgramEnd) {
      // Back in the browser on the same card, hint lines drawn again.
      EXPECT_EQ(r.Row(1, 68, 79), Counter(2, 3));
      EXPECT_EQ(r.ui.screen.At(25, 2).ch, 24);
      EXPECT_EQ(r.Row(3, 1, 8), c.redrawn ? "        " : "scribble") << c.call;
      EXPECT_EQ(r.ui.help_topic_line, HelpLineOf(HelpTopic::kBrowser));
    }
  }
}

// Held with Ctrl, Alt or (for a function key) Shift, the action keys are
// keys of their own: no action runs and the browser stays on its card.
TEST(RunBrowser, ChordsOfTheActionKeysDoNothing) {
  Rig r;
  r.term.Press(key::kDown);
  for (RawKey k : {key::kF2.With(kModAlt), key::kF4.With(kModCtrl), key::kF8.With(kModShift),
                   key::Char('<').With(kModAlt), key::Char('>').With(kModAlt),
                   key::kEsc.With(kModAlt), key::kIns.With(kModCtrl)})
    r.term.Press(k);
  EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
  EXPECT_EQ(r.actions.calls, "");
  EXPECT_EQ(r.Row(1, 68, 79), Counter(2, 3));
}

TEST(RunBrowser, NotesOnRow23) {
  {
    Rig r;
    r.listing.from_search = true;
    EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
    EXPECT_EQ(r.Row(23, 6, 73),
              "Note:  Press the  Ins  key to see the given parameters for this list");
    // Three colours in one line: "Note:" from column 6, the text from 13, and the key name with a
    // blank on each side, columns 23 to 27, reversed.
    EXPECT_EQ(r.ui.screen.At(23, 6).attr, MakeAttr(14, 0));
    EXPECT_EQ(r.ui.screen.At(23, 13).attr, MakeAttr(13, 0));
    EXPECT_EQ(r.ui.screen.At(23, 23).attr, MakeAttr(0, 7));
    EXPECT_EQ(r.ui.screen.At(23, 28).attr, MakeAttr(13, 0));
  }
  {
    // A written change redraws with the note about the order, also on a
    // search listing.
    Rig r;
    r.listing.from_search = true;
    r.actions.result = NextScreen::kRedrawBrowser;
    // The flag is set before the action returns, so it is already true when the redraw picks the
    // note.
    r.actions.set_modified = true;
    r.term.Press(key::kF4);
    EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
    EXPECT_EQ(r.Row(23, 6, 75),
              "Note:  This list has been modified and may not be in correct order now");
    EXPECT_EQ(r.ui.screen.At(23, 6).attr, MakeAttr(14, 0));
    EXPECT_EQ(r.ui.screen.At(23, 13).attr, MakeAttr(13, 0));
    // A new listing starts without it.
    EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
    EXPECT_FALSE(r.listing.modified);
    EXPECT_EQ(r.Row(23, 6, 10), "Note:");
    EXPECT_EQ(r.Row(23, 13, 21), "Press the");
  }
}

TEST(RunBrowser, InsShowsTheSearchParametersUntilAKey) {
  Rig r;
  r.listing.from_search = true;
  // Put where the browser draws the player's label and name, so leftovers of this screen would
  // show among them.
  r.ui.screen.Print(10, 10, "Parameters for", 6, 0);
  // Ins shows what this slot holds, so it is filled before the browser runs.
  SaveScreen(r.ui, ScreenSlot::kSearchValues);
  r.term.Press(key::kDown).Press(key::kIns);
  EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
  EXPECT_EQ(r.Row(10, 10, 23), "Parameters for");
  EXPECT_EQ(r.ui.keyboard.Help(), TrapState::kArmed);

  // Any key brings the browser's own screen back.
  Rig s;
  s.listing.from_search = true;
  s.ui.screen.Print(10, 10, "Parameters for", 6, 0);
  SaveScreen(s.ui, ScreenSlot::kSearchValues);
  s.term.Press(key::kDown).Press(key::kIns).Press(key::Char('z'));
  EXPECT_THROW(s.Run(NextScreen::kBrowseListing), InputClosed);
  EXPECT_EQ(s.Row(1, 68, 79), Counter(2, 3));
  const std::string label = FieldOf(Field::kPlayerName).label;
  EXPECT_EQ(s.Row(10, 2, 1 + static_cast<int>(label.size())), label);
  EXPECT_EQ(s.Row(10, 17, 27), "Smith, John");
}

TEST(RunBrowser, EscClearsTheSearchFlag) {
  Rig r;
  r.listing.from_search = true;
  r.term.Press(key::kEsc);
  EXPECT_EQ(r.Run(NextScreen::kBrowseListing), NextScreen::kMainMenu);
  EXPECT_FALSE(r.listing.from_search);
}

TEST(RunBrowser, AnEmptyListingGoesBackToTheMainMenu) {
  Rig r;
  r.listing.count = 0;
  // No key is scripted, so a browser that waited for one would throw instead of returning.
  EXPECT_EQ(r.Run(NextScreen::kBrowseListing), NextScreen::kMainMenu);
}

TEST(RunBrowser, KeysTypedWhileACardIsDrawnAreLost) {
  Rig r;
  // Ahead keys arrive before the browser is waiting and are dropped; only the pressed Down counts.
  // Had the first two been kept, the counter would stand at 3.
  r.term.Ahead(key::kDown).Ahead(key::kDown).Press(key::kDown);
  EXPECT_THROW(r.Run(NextScreen::kBrowseListing), InputClosed);
  EXPECT_EQ(r.Row(1, 68, 79), Counter(2, 3));
}

}  // namespace
}  // namespace stackard::testing
