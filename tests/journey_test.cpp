// Whole journeys through the real application: the menus, the browser and
// what F1, F2, F4 and F8 lead to, seen on the screen, in the tone log, on
// the printer and on the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/bare_ui.h"
#include "support/test_app.h"
#include "tui/primitives.h"

namespace stackard::testing {
namespace {

// Three cards whose order by Team (3, 2, 1) differs from the file order.
CardRecord Zorn() {
  // First in the file but last by Team, and the one card that a search for "yankees" finds.
  // Deleting it moves both other records down by one.
  return MakeCard({.year = "1990",
                   .company = "Fleer",
                   .type_set = "Update",
                   .number = "7",
                   .quantity = 2,
                   .player = "Zorn, Al",
                   .team = "New York Yankees",
                   .position = "Shortstop",
                   .phrases = "rookie",
                   .comments = "corner worn"});
}
CardRecord Maddux() {
  // The fields left out here keep what MakeCard gives them. The team is in capitals, so a search
  // for "braves" finds this card only if case is ignored. It is second both in the file and by
  // Team.
  return MakeCard({.year = "1991",
                   .company = "Donruss",
                   .number = "31",
                   .quantity = 5,
                   .player = "Maddux, Greg",
                   .team = "BRAVES",
                   .position = "Pitcher"});
}
CardRecord Aaron() {
  // Last in the file but first by Team, so a sorted listing opens on it. Its team holds "Braves"
  // as the second word, so a search must also match inside the text. With every field filled in,
  // it is the card used to check the browser's colours.
  return MakeCard({.year = "1989",
                   .company = "Topps",
                   .type_set = "Standard Issue",
                   .number = "1",
                   .quantity = 12,
                   .player = "Aaron, Hank",
                   .team = "Atlanta Braves",
                   .position = "Right Field",
                   .phrases = "home runs",
                   .comments = "signed"});
}
std::vector<CardRecord> Teams() {
  // This is the file order, and the expected files in the tests must keep it: index 1 is the
  // second record whatever the listing's order is.
  return {Zorn(), Maddux(), Aaron()};
}

// The offset counts from zero within a record, so the name takes bytes 59 to 88. In the second
// record those follow one whole kRecordSize.
constexpr int kPlayerOffset = 59, kPlayerWidth = 30;

std::string Pad(std::string s, int width) {
  // A text longer than the width is cut as well as a shorter one filled up. The width must not be
  // negative, since the cast would turn it into a huge size.
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// The braces build a string of exactly the two characters, and starting with a std::string is what
// lets the literals be joined with +. The pieces make 77 characters, so " F8 ", at index 51,
// starts in column 53 and " Return", at index 70, in column 72. Changing the width of a piece
// moves the columns that ExpectKeyLine and the print tests check.
const std::string kKeyLine = std::string{'\x18', '\x19'} + " Scroll  " + " F1 " + " Help   " +
                             " F2 " + " Print    " + " F4 " + " Modify   " + " F8 " + " Delete   " +
                             " Esc " + " Return";  // columns 2 to 78
// The 63 characters run from column 13 to 75, two columns further than the note about Ins, which
// ends in column 73.
const std::string kModifiedNote = "This list has been modified and may not be in correct order now";
// The two blanks on each side of Ins matter: one belongs to the plain text and one to the reversed
// block, which therefore covers columns 23 to 27 when the text starts in column 13.
const std::string kInsNote = "Press the  Ins  key to see the given parameters for this list";

// The tones of the delete question.
const std::vector<Tone> kDeleteBeeps = {{800, 144}, {32000, 112}, {800, 144}};

// A run of the application on `cards` with the numbered help file; the
// script starts by leaving the title page.
struct Journey {
  // The files must be on the disk before Run() starts the application. The space is only queued
  // here, so a test can still change the printer or the clock after building the journey, and its
  // own keys follow the space.
  explicit Journey(const std::vector<CardRecord>& cards = Teams(),
                   const std::string& file_name = "Stackard.Dat") {
    t.WriteNumberedHelp();
    t.dir.Write(file_name, FileOf(cards));
    Keys({key::kSpace});
  }
  Journey& Keys(std::initializer_list<RawKey> keys) {
    // Keys are queued and not acted on until Run(), which lets a whole script be chained in one
    // expression. The run ends where the program waits for a key and the queue is empty, unless
    // the script quits first.
    for (RawKey k : keys) t.term.Press(k);
    return *this;
  }
  Journey& Type(std::string_view text) {
    t.term.Type(text);
    return *this;
  }
  Journey& Repeat(RawKey k, int times) {
    for (int i = 0; i < times; ++i) t.term.Press(k);
    return *this;
  }
  // From the main menu: All items sorted by Team.
  Journey& TeamListing() {
    // The first Enter takes "See current inventory" and the second takes "All items". The sort
    // menu opens on Issue Year, and four Downs bring it to Team. This holds only from a freshly
    // opened main menu, because the menus keep their highlight.
    return Keys({key::kEnter, key::kEnter}).Repeat(key::kDown, 4).Keys({key::kEnter});
  }
  // From the main menu: Certain items with Team filled in (the seventh of the ten rows).
  Journey& Search(std::string_view team) {
    // Six Enters pass the rows before Team. After the text, four more accept Team and the three
    // rows below it, which makes the ten Enters that start the scan. With an empty text all ten
    // rows stay empty and the search is refused.
    Keys({key::kEnter, key::kDown, key::kEnter}).Repeat(key::kEnter, 6);
    return Type(team).Repeat(key::kEnter, 4);
  }
  // F4, the highlight moved down `downs` rows, Enter, a new text replacing the old.
  Journey& Modify(int downs, std::string_view text) {
    // The count starts from the row where F4 puts the highlight: Issue Year the first time, but
    // the row used last when F4 was pressed before. From Issue Year, 5 reaches Player's Name.
    Keys({key::kF4}).Repeat(key::kDown, downs).Keys({key::kEnter});
    return Type(text).Keys({key::kEnter});
  }
  TestApp& Run() {
    // The result of the run is dropped here, so a test that must see kQuit calls t.Run() itself.
    // The reference returned points into this journey and is good only as long as the journey
    // lives.
    t.Run();
    return t;
  }
  TestApp t;
};

// The screen where a run ends.
ScreenCells ScreenAfter(const std::function<void(Journey&)>& script) {
  // The cells are returned by value because the journey and its screen end with this function. Two
  // calls with different scripts can thus be compared as whole screens, which is how the tests
  // show that a prompt or the help leaves no trace.
  Journey j;
  script(j);
  return j.Run().screen().Cells();
}

void ExpectKeyLine(const TestApp& t) {
  EXPECT_EQ(t.Row(25, 2, 78), kKeyLine);
  // The colours are sampled at the start of a few pieces: column 2 is the reversed arrows, 4 the "
  // Scroll" label, 53 a key and 72 the last label. Column 79 lies outside the line, so tests that
  // care about it check it themselves.
  EXPECT_EQ(t.Bg(25, 2), 7);
  EXPECT_EQ(t.Fg(25, 4), 6);
  EXPECT_EQ(t.Bg(25, 53), 7);  // " F8 "
  EXPECT_EQ(t.Fg(25, 72), 6);  // " Return"
}

void ExpectCounter(const TestApp& t, const std::string& text) {
  // The counter fills the row to column 79 with 12 characters, so the expected text must bring its
  // own blanks, as in "   1 of    3". Both ends are checked for colour.
  EXPECT_EQ(t.Row(1, 68, 79), text);
  EXPECT_EQ(t.Fg(1, 68), 13);
  EXPECT_EQ(t.Fg(1, 79), 13);
}

std::string PlayerShown(const TestApp& t) {
  // The end column is inclusive: 16 + 30 = 46 gives the 30 cells from column 17. Expected names
  // therefore have to go through Pad() first.
  return t.Row(10, 17, 16 + kPlayerWidth);
}

// ---------------------------------------------------------------------------
// The sorted listing, and modifying a card in it.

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
  // Each text is padded to the full width of its field on the screen. The quantity starts one
  // column earlier than its neighbours because it is drawn with a blank in front.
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
    // For the 74 characters of the comments this gives 4 + 74 - 1 = 77. The colour at that last,
    // blank cell shows that the whole field was painted and not just the letters.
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
  // Down first moves to entry 2, so the change is made to a card that is not the one the browser
  // opens on. After the change the browser must come back to this entry and not to the first.
  TestApp& t = j.TeamListing().Keys({key::kDown}).Modify(5, "Maddux, Gregory").Run();
  std::string data = t.DataFile();
  std::vector<CardRecord> expected = Teams();
  expected[1].SetText(Field::kPlayerName, "Maddux, Gregory");
  // Comparing the whole file also shows that the other two records are untouched and that the
  // changed one kept its place. The narrower check that follows pins the byte position of the name
  // on its own, without relying on FileOf() for it.
  EXPECT_EQ(data, FileOf(expected));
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
  // Down moves the highlight while a row is being chosen, not the browser, so after five of them
  // the counter still says entry 1.
  ExpectCounter(t, "   1 of    3");
  EXPECT_EQ(t.Row(10, 2, 15), "Player's Name:");
  EXPECT_EQ(t.Fg(10, 2), 6);
  EXPECT_EQ(t.Bg(10, 2), 0);
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  ExpectKeyLine(t);
  // The key line ends in column 78, so redrawing it cannot clear this cell. A character left here
  // by the modify prompt would stay visible.
  EXPECT_EQ(t.Row(25, 79, 79), " ");
}

TEST(SortedJourney, ASecondF4StartsOnTheRowHighlightedLastTime) {
  Journey j;
  // The script stops right after the second F4, with no Down following it. The highlight on row 10
  // can therefore only come from the earlier choice, made on another card.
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

// ---------------------------------------------------------------------------
// Deleting.

TEST(DeleteJourney, AsksWithTwoBeepsAndIgnoresOtherKeys) {
  // The second round adds keys that are no answer. Everything checked below must come out the
  // same, which shows that they neither answer the question nor ask it again with another pause.
  for (bool more_keys : {false, true}) {
    SCOPED_TRACE(more_keys);
    Journey j;
    j.TeamListing().Keys({key::kDown, key::kF8});
    if (more_keys) j.Keys({key::Char('x'), key::kEsc, key::kEnter});
    // The script is only queued so far, so the clock can still be set. If each reading moved the
    // time on, part of the pause would pass without sleeping and the total below would not be
    // exact.
    j.t.clock.ms_per_reading = 0;  // time passes only in sleeps: the pause is all of it
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(25, 2, 57), "DELETE- Are you sure you want to delete this item?   y/n");
    EXPECT_EQ(t.Fg(25, 2), 30);
    EXPECT_EQ(t.Fg(25, 10), 12);
    EXPECT_EQ(t.Fg(25, 55), 10);
    // Clicks for the keys are in the same log, so the beeps are looked for as a run of three
    // entries in a row: the two equal tones and the one between them.
    auto at = std::search(t.tones.tones.begin(), t.tones.tones.end(), kDeleteBeeps.begin(),
                          kDeleteBeeps.end());
    EXPECT_NE(at, t.tones.tones.end());
    // A tick of the PC timer lasts about 54.925 ms, so 16 of them take 878.8 ms, which rounds to
    // 879. The extra keys in the second round must not add to it.
    EXPECT_EQ(t.clock.slept_ms, 879);  // 16 ticks
    EXPECT_EQ(t.DataFile(), FileOf(Teams()));
    ExpectCounter(t, "   2 of    3");
  }
}

TEST(DeleteJourney, NKeepsTheCard) {
  Journey j;
  // The answer is taken in either case: a capital N here and a small n in the test of what the
  // screens leave behind, and likewise both forms of y across the delete tests.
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
  // The position after a delete is the old entry less one, but at least 1: entry 3 leads to 2,
  // entry 2 to 1, and entry 1 stays 1 and shows what was entry 2. Records behind the deleted one
  // move down in the file, so the listing has to be renumbered. In the second case Aaron() goes
  // from record 3 to 2 and must still be the card shown.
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
    // The work file used for the delete must not be left on the disk.
    EXPECT_FALSE(t.dir.Exists("Temp.Dat"));
    ExpectCounter(t, c.counter);
    EXPECT_EQ(PlayerShown(t), Pad(c.shown, kPlayerWidth));
    EXPECT_EQ(t.Row(23), std::string(80, ' '));
    ExpectKeyLine(t);
  }
}

TEST(DeleteJourney, TheModifiedNoteStaysAfterADelete) {
  Journey j;
  // The change and the delete both redraw the browser. The note has to outlive the second redraw,
  // because removing a card does not put the rest of the listing back in order.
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
  // The listing runs empty while the file still holds two cards, so the browser has nothing to
  // show and gives way to the main menu. Only when the file itself is emptied does the add screen
  // follow.
  TestApp& t = j.Search("yankees").Keys({key::kF8, key::Char('y')}).Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(8, 30), 7);  // "See current inventory" still highlighted
  EXPECT_EQ(t.DataFile(), FileOf({Maddux(), Aaron()}));
}

TEST(DeleteJourney, TheOnlyCardOfTheFileLeadsToAnEmptyFileAndTheAddScreen) {
  const std::vector<CardRecord> one = {Aaron()};
  {
    // The four runs share one path and each goes a step further: the notice, the add screen, the
    // main menu and the quit. A run can show only the screen it ends on, so each step needs its
    // own.
    Journey j(one);
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y')}).Run();
    EXPECT_EQ(t.Row(25, 2, 58), "The Inventory Data File is now empty--   Press any key...");
    EXPECT_EQ(t.Fg(25, 2), 12);
    EXPECT_EQ(t.Fg(25, 43), 6);
    // The emptied file holds no bytes; once the script ends it is not left
    // behind, as after a quit.
    EXPECT_EQ(t.app().file.RecordCount(), 0);
    EXPECT_EQ(t.DataFile(), "");
  }
  {
    Journey j(one);
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace}).Run();
    EXPECT_EQ(t.Row(1, 28, 51), "Add an Item to Inventory");
  }
  {
    Journey j(one);
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace, key::kEsc}).Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Row(10, 30, 50), "Add item to inventory");
    // The highlight has moved to the add item, because the menu is reached through the add screen
    // and no longer from the listing.
    EXPECT_EQ(t.Bg(10, 30), 7);
    EXPECT_EQ(t.Bg(8, 30), 0);
    // The emptied file holds no bytes; once the script ends it is not left
    // behind, as after a quit.
    EXPECT_EQ(t.app().file.RecordCount(), 0);
    EXPECT_EQ(t.DataFile(), "");
  }
  {
    Journey j(one);
    j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace, key::kEsc});
    // The menu's highlight is on the add item, so one Down is enough to reach the quit item. Enter
    // brings up its question and y answers it.
    j.Keys({key::kDown, key::kEnter, key::Char('y')});
    // Called on the TestApp directly, because Journey::Run() does not pass on the result. A quit
    // with no cards must leave no empty data file behind.
    EXPECT_EQ(j.t.Run(), RunResult::kQuit);
    EXPECT_FALSE(j.t.dir.Exists("Stackard.Dat"));
  }
}

TEST(DeleteJourney, TheBrowserWorksOnTheCompactedFileAfterwards) {
  // Aaron (record 3) deleted first: Maddux is now entry 1, still record 2.
  {
    Journey j;
    // The listing has just lost its first entry, so entry number and record number differ. A write
    // that took the entry for the record would change Zorn(), in record 1.
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y')}).Modify(5, "Maddux, G.").Run();
    std::vector<CardRecord> expected = {Zorn(), Maddux()};
    expected[1].SetText(Field::kPlayerName, "Maddux, G.");
    EXPECT_EQ(t.DataFile(), FileOf(expected));
    ExpectCounter(t, "   1 of    2");
  }
  {
    Journey j;
    // The first delete leaves the browser on Maddux() at entry 1, so the second F8 removes that
    // card without any key to move there. Only Zorn() remains.
    TestApp& t = j.TeamListing().Keys({key::kF8, key::Char('y'), key::kF8, key::Char('y')}).Run();
    EXPECT_EQ(t.DataFile(), FileOf({Zorn()}));
    ExpectCounter(t, "   1 of    1");
    EXPECT_EQ(PlayerShown(t), Pad("Zorn, Al", kPlayerWidth));
  }
  {
    Journey j;
    // The job must take its count and its cards from the shortened listing: the heading says 2
    // items, and the deleted name appears nowhere on the paper.
    TestApp& t =
        j.TeamListing().Keys({key::kF8, key::Char('y'), key::kF2, key::kEnter, key::kEnter}).Run();
    EXPECT_NE(t.printer.bytes.find("All items, sorted by Team:  --      2 items listed"),
              std::string::npos);
    EXPECT_EQ(t.printer.bytes.find("Aaron"), std::string::npos);
  }
}

TEST(DeleteJourney, ASearchListingKeepsItsParametersAfterADelete) {
  Journey j;
  // The deleted card is the first match, record 2, so the remaining match moves from record 3 to
  // 2. The listing must follow it there and keep both its note and the values searched for.
  TestApp& t = j.Search("braves").Keys({key::kF8, key::Char('y')}).Run();
  EXPECT_EQ(t.DataFile(), FileOf({Zorn(), Aaron()}));
  ExpectCounter(t, "   1 of    1");
  EXPECT_EQ(PlayerShown(t), Pad("Aaron, Hank", kPlayerWidth));
  EXPECT_EQ(t.Row(23, 6, 73), "Note:  " + kInsNote);
  Journey k;
  // The same script runs once more with Ins at its end, since the parameters cover the browser
  // whose state was checked above.
  TestApp& u = k.Search("braves").Keys({key::kF8, key::Char('y'), key::kIns}).Run();
  EXPECT_EQ(u.Row(5, 33, 46), "Parameters for");
}

// ---------------------------------------------------------------------------
// The search listing.

TEST(SearchJourney, BrowsesTheMatchingCardsInFileOrderWithTheInsNote) {
  // Space goes to the next entry and from the last one back to the first, so 0, 1 and 2 presses
  // show entries 1, 2 and 1. File order is visible here because the first match is Maddux(), while
  // by Team it would be Aaron().
  for (int spaces : {0, 1, 2}) {
    SCOPED_TRACE(spaces);
    Journey j;
    TestApp& t = j.Search("braves").Repeat(key::kSpace, spaces).Run();
    EXPECT_EQ(t.Row(1, 34, 46), "Certain items");
    EXPECT_FALSE(t.screen().CursorVisible());
    const bool second = spaces == 1;
    ExpectCounter(t, second ? "   2 of    2" : "   1 of    2");
    EXPECT_EQ(PlayerShown(t), Pad(second ? "Aaron, Hank" : "Maddux, Greg", kPlayerWidth));
    EXPECT_EQ(t.Row(23, 6, 73), "Note:  " + kInsNote);
    EXPECT_EQ(t.Fg(23, 6), 14);
    EXPECT_EQ(t.Fg(23, 13), 13);
    // The reversed block for Ins starts with a blank in column 23. Column 28 is the first cell
    // after it and has the note's colour again.
    EXPECT_EQ(t.Fg(23, 23), 0);
    EXPECT_EQ(t.Bg(23, 23), 7);
    EXPECT_EQ(t.Fg(23, 28), 13);
    ExpectKeyLine(t);
  }
}

TEST(SearchJourney, InsShowsTheParametersUntilAKeyThenTheBrowserCellForCell) {
  Journey j;
  TestApp& t = j.Search("braves").Keys({key::kSpace, key::kIns}).Run();
  EXPECT_EQ(t.Row(5, 33, 46), "Parameters for");
  EXPECT_EQ(t.Row(6, 33, 45), "this listing-");
  // The label takes 14 characters and a blank, so the value starts in column 16 + 15 = 31. It is
  // shown as it was typed, in small letters, and not as it stands on the cards.
  EXPECT_EQ(t.Row(16, 16, 64), "         Team: braves" + std::string(28, ' '));
  EXPECT_EQ(t.Fg(16, 31), 11);
  // Row 15 is the player's row, which was passed with Enter. A value left empty is filled with
  // this character and has a colour of its own, unlike the value on row 16.
  EXPECT_EQ(t.Row(15, 31, 60), std::string(30, '\xFA'));
  EXPECT_EQ(t.Fg(15, 31), 12);
  EXPECT_EQ(t.Row(22, 34, 46), "Press any key");

  auto browsing = [](Journey& b) { b.Search("braves").Keys({key::kSpace}); };
  EXPECT_EQ(ScreenAfter([&](Journey& b) {
              browsing(b);
              b.Keys({key::kIns, key::Char('q')});
            }),
            ScreenAfter(browsing));
}

TEST(SearchJourney, AfterAChangeTheModifiedNoteReplacesTheInsNoteAndInsStillWorks) {
  {
    Journey j;
    TestApp& t = j.Search("braves").Modify(5, "Maddux, Gregory").Run();
    EXPECT_EQ(t.Row(1, 34, 46), "Certain items");
    // Checking up to column 79 takes in the four cells after the text, so nothing else may stand
    // to the right of the new note.
    EXPECT_EQ(t.Row(23, 6, 79), "Note:  " + kModifiedNote + "    ");
    ExpectCounter(t, "   1 of    2");
  }
  Journey j;
  // The note no longer mentions Ins, but the key still belongs to a search listing, so the
  // parameters must open all the same.
  TestApp& t = j.Search("braves").Modify(5, "Maddux, Gregory").Keys({key::kIns}).Run();
  EXPECT_EQ(t.Row(5, 33, 46), "Parameters for");
  EXPECT_EQ(t.Row(16, 31, 36), "braves");
}

TEST(SearchJourney, EscLeavesForTheMainMenuAndASortedListingHasNoInsNote) {
  {
    Journey j;
    TestApp& t = j.Search("braves").Keys({key::kEsc}).Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), 7);
  }
  // The listing choice reopens on "Certain items"; Up moves to "All items".
  auto sorted = [](Journey& b) {
    // After Up and the first Enter, the sort menu opens on Issue Year and the last Enter takes it.
    // The order matters: the search comes first, so anything it left behind would show in the
    // sorted listing.
    b.Search("braves").Keys({key::kEsc, key::kEnter, key::kUp, key::kEnter, key::kEnter});
  };
  Journey j;
  sorted(j);
  TestApp& t = j.Run();
  EXPECT_EQ(t.Row(1, 25, 55), "All items, sorted by Issue Year");
  EXPECT_EQ(t.Row(23), std::string(80, ' '));
  // Ins must do nothing in a listing without parameters, not even after a search in the same run.
  // The screens with and without the key are therefore compared whole.
  EXPECT_EQ(ScreenAfter([&](Journey& b) {
              sorted(b);
              b.Keys({key::kIns});
            }),
            ScreenAfter(sorted));
}

// ---------------------------------------------------------------------------
// Refusals and Esc in the search.

TEST(SearchRefusals, RefusedEntriesStartAgainFromEmptyRows) {
  struct Case {
    std::string team;
    std::string text;
  };
  // Both texts are padded to 37 characters, so "Press any key" starts in column 16 + 37 = 53 in
  // either case. The words are compared as the screen shows them.
  const Case cases[] = {
      {"", "As least one field must be defined!  "},
      {"dodgers", "No matches given the above input-    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    {
      Journey j;
      TestApp& t = j.Search(c.team).Run();
      // The box must still be standing when the script ends, so this run stops before the key that
      // closes it. The run below adds that key and looks at what is left.
      EXPECT_EQ(t.Row(22, 16, 65), c.text + "Press any key");
      EXPECT_EQ(t.Fg(22, 16), 12);
      EXPECT_EQ(t.Fg(22, 53), 6);
      EXPECT_EQ(t.Fg(21, 14), 14);
    }
    Journey j;
    TestApp& t = j.Search(c.team).Keys({key::kSpace}).Run();
    // The refusal's box is drawn over in black.
    EXPECT_EQ(t.Row(22, 15, 66), std::string(52, ' '));
    // Column 14 held the frame of the box. Blanks alone would not prove that it was painted over,
    // so the attribute is checked too.
    EXPECT_EQ(t.screen().At(22, 14).attr, MakeAttr(0, 0));
    EXPECT_EQ(t.Bg(9, 31), 7);  // the first row is being entered again
    // Row 9 is left out because it is highlighted for entry, and row 14 because no value is
    // entered there. Row 16 held the team typed before the refusal, so its being blank shows that
    // the values were dropped.
    for (int row : {10, 11, 12, 13, 15, 16, 17, 18, 19}) {
      EXPECT_EQ(t.Row(row, 31, 64), std::string(34, ' ')) << row;
    }
    EXPECT_EQ(t.Row(16, 16, 29), "         Team:");
  }
}

TEST(SearchRefusals, EscDuringEntryOrScanReturnsToTheMainMenu) {
  {
    Journey j;
    // The two Enters leave the first rows empty and the text is typed in the third. Esc therefore
    // comes in the middle of a value, without an Enter to accept it.
    j.Keys({key::kEnter, key::kDown, key::kEnter, key::kEnter, key::kEnter}).Type("19");
    TestApp& t = j.Keys({key::kEsc}).Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), 7);  // "See current inventory" as before
    // The flag must be cleared on every way out of the search, or the program would still take
    // itself to be in the entry.
    EXPECT_FALSE(t.app().ui.search_entry_active);
  }
  {
    Journey j;
    j.Search("braves");
    // The key is struck ahead, to be met while the cards are scanned and not by a screen waiting
    // for input. Esc must then drop the search although two cards would match.
    j.t.term.Ahead(key::kEsc);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.Bg(8, 30), 7);
    EXPECT_FALSE(t.app().ui.search_entry_active);
  }
}

TEST(SearchRefusals, HelpDuringTheScanThenTheSearchGoesOn) {
  {
    Journey j;
    j.Search("braves");
    j.t.term.Ahead(key::kF1);
    TestApp& t = j.Run();
    // The numbered help file makes each line show its own number, so the top row tells where the
    // help was opened. The search has a different line from the browser's 76.
    EXPECT_EQ(t.Row(6, 12, 18), "Line 61");
  }
  Journey j;
  j.Search("braves");
  j.t.term.Ahead(key::kF1);
  // The order of the two keys matters: F1 is struck ahead for the scan, and Esc then closes the
  // help. This Esc must not be taken as leaving the search, which has to end in its listing.
  TestApp& t = j.Keys({key::kEsc}).Run();
  EXPECT_EQ(t.Row(1, 34, 46), "Certain items");
  ExpectCounter(t, "   1 of    2");
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_FALSE(t.app().ui.search_entry_active);
  EXPECT_FALSE(t.screen().CursorVisible());
}

// ---------------------------------------------------------------------------
// Printing.

TEST(PrintJourney, ChoiceLineDrawnOverTheKeyLine) {
  Journey j;
  TestApp& t = j.TeamListing().Keys({key::kF2}).Run();
  EXPECT_EQ(t.Row(25, 2, 46), "Print All    3 items, or Just the above item?");
  // These blanks cover the old key line as far as column 63, the last letter of "Delete". What
  // follows up to the Esc key is blank already.
  EXPECT_EQ(t.Row(25, 47, 63), std::string(17, ' '));
  EXPECT_EQ(t.Row(25, 67, 78), " Esc  Return");  // still the browser's
  // The highlighted choice starts at "All" in column 8 and the other at "Just" in column 27. The
  // number of items, in column 15, keeps a colour of its own.
  EXPECT_EQ(t.Bg(25, 8), 7);
  EXPECT_EQ(t.Fg(25, 8), 0);
  EXPECT_EQ(t.Bg(25, 27), 0);
  EXPECT_EQ(t.Fg(25, 27), 6);
  EXPECT_EQ(t.Fg(25, 15), 13);
}

TEST(PrintJourney, TheChoiceIsRememberedAcrossTwoF2s) {
  Journey j;
  // The first run leaves from the choice itself, the second one from the ready prompt behind it.
  // Right has to be remembered on both ways, although neither of them printed anything.
  TestApp& t = j.TeamListing().Keys({key::kF2, key::kRight, key::kEsc, key::kF2}).Run();
  EXPECT_EQ(t.Bg(25, 27), 7);
  EXPECT_EQ(t.Bg(25, 8), 0);
  Journey k;
  TestApp& u =
      k.TeamListing().Keys({key::kF2, key::kRight, key::kEnter, key::kEsc, key::kF2}).Run();
  EXPECT_EQ(u.Bg(25, 27), 7);
  EXPECT_EQ(u.printer.bytes, "");
}

TEST(PrintJourney, ReadyPromptThenTheJobAndTheBrowserOnTheSameCard) {
  {
    Journey j;
    TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter}).Run();
    EXPECT_EQ(t.Row(25, 2, 37), "Ready your printer and press  ENTER ");
    EXPECT_EQ(t.Bg(25, 31), 7);
    // The Esc key and its label start one column further right than in the key line, in 68 instead
    // of 67, so the label ends in column 79.
    EXPECT_EQ(t.Row(25, 68, 79), " Esc  Return");
    EXPECT_EQ(t.Bg(25, 68), 7);
    EXPECT_EQ(t.Fg(25, 73), 6);
  }
  Journey j;
  // The first Enter takes "All" and the second answers the ready prompt, so the job starts only
  // after both. The job covers the whole listing even though the browser stands on entry 2.
  TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter}).Run();
  const std::string& paper = t.printer.bytes;
  EXPECT_NE(paper.find("\r\nAll items, sorted by Team:  --      3 items listed\r\n"),
            std::string::npos);
  EXPECT_TRUE(paper.ends_with("End of Listing--  \x0c"));
  // The cards in the listing's order.
  std::size_t aaron = paper.find("Aaron, Hank"), maddux = paper.find("Maddux, Greg"),
              zorn = paper.find("Zorn, Al");
  // A text that is not found gives npos, the largest value. With the three positions in rising
  // order, showing that the last one was found is enough to show that all were.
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
    // This has to be set before Run(), as the printer is first asked once the ready prompt has
    // been answered.
    j.t.printer.ready = false;
    TestApp& t = j.TeamListing().Keys({key::kDown, key::kF2, key::kEnter, key::kEnter}).Run();
    // The notice waits for a key, so the first run ends on it. The second run gives the key and
    // must find the browser on the same card with nothing printed.
    EXPECT_EQ(t.Row(25, 15, 68), "There's a problem with the printer--  Press any key...");
    EXPECT_EQ(t.Fg(25, 15), 12);
    EXPECT_EQ(t.Fg(25, 53), 6);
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
    EXPECT_EQ(t.Row(6, 12, 18), "Line 76");
    EXPECT_FALSE(t.printer.bytes.empty());
    // Some output but no closing line shows that the job was caught halfway: neither held back
    // before it began nor finished before the help opened.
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
  // Equal bytes mean that the interruption neither lost nor repeated any part of the output. One
  // ended job shows that it was resumed and not started again.
  EXPECT_EQ(t.printer.bytes, without.printer.bytes);
  EXPECT_EQ(t.printer.jobs_ended, 1);
  // The same screen; only the invisible colour of a blank may differ, as the
  // help gives back the colour of the cell under the cursor.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell a = t.screen().At(r, c), b = without.screen().At(r, c);
      EXPECT_EQ(a.ch, b.ch) << r << "," << c;
      // For a blank only the background is compared, as its foreground cannot be seen; for other
      // characters the whole attribute must agree.
      EXPECT_EQ(a.ch == ' ' ? AttrBg(a.attr) : a.attr, b.ch == ' ' ? AttrBg(b.attr) : b.attr)
          << r << "," << c;
    }
  }
  ExpectCounter(t, "   2 of    3");
}

// ---------------------------------------------------------------------------
// What the screens leave on rows 23 and 25 when they hand back to the
// browser: the key line is drawn over row 25 without clearing it first.

TEST(HandBack, TheKeyLineCoversWhatTheScreensLeft) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    char column79;  // what stays right of the key line
  };
  // Each case hands back to the browser by a different way. In the ready prompt case the label
  // ends in column 79 and the key line in 78, so the final n is left standing.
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
    // Starting from entry 2 makes the counter below meaningful: a screen that came back to the
    // start of the listing would show entry 1.
    j.TeamListing().Keys({key::kDown});
    for (RawKey k : c.keys) j.Keys({k});
    TestApp& t = j.Run();
    ExpectKeyLine(t);
    EXPECT_EQ(t.Row(25, 79, 79), std::string(1, c.column79));
    EXPECT_EQ(t.Row(23), std::string(80, ' '));
    ExpectCounter(t, "   2 of    3");
    // Choosing a field to modify sets the line for the help to that field's, so handing back has
    // to set the browser's own line again, or the next F1 would open at the wrong place.
    EXPECT_EQ(t.app().ui.help_topic_line, 76);
  }
}

// ---------------------------------------------------------------------------
// Help from the browser.

TEST(HelpJourney, OpensAtTheBrowsersLineAndKeepsWhereTheUserLeftIt) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    const char* shown;
  };
  const Case cases[] = {
      {"first F1", {key::kF1}, "Line 76"},
      {"scrolled, closed, another card",
       {key::kF1, key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc, key::kDown, key::kF1},
       "Line 80"},
      {"after a cancelled modify",
       {key::kF1, key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc, key::kF4, key::kEsc,
        key::kF1},
       "Line 76"},
      {"modify row highlighted",
       {key::kF4, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kF1},
       "Line 141"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journey j;
    j.TeamListing();
    for (RawKey k : c.keys) j.Keys({k});
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(4, 12, 23), "Help Screen ");
    std::string shown = c.shown;
    EXPECT_EQ(t.Row(6, 12, 11 + static_cast<int>(shown.size())), shown);
  }
}

// F1 inside the browser's prompts: the help opens over them and, once
// closed, the prompt is back as it was and goes on.
TEST(HelpJourney, PromptsGoOnAfterTheHelp) {
  struct Case {
    const char* name;
    std::vector<RawKey> before;  // up to the prompt
    const char* shown;           // top line of the help
  };
  const Case cases[] = {
      {"delete question", {key::kF8}, "Line 76"},
      {"print choice", {key::kF2, key::kRight}, "Line 76"},
      {"ready prompt", {key::kF2, key::kEnter}, "Line 76"},
      {"modify choice", {key::kF4, key::kDown}, "Line 112"},
      {"modify editing",
       {key::kF4, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter},
       "Line 141"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda holds the case by reference, which is sound because it is used only within this
    // round of the loop. The same steps lead to the prompt in all three runs, so only the help can
    // make a difference.
    auto prompt = [&](Journey& b) {
      b.TeamListing().Keys({key::kDown});
      for (RawKey k : c.before) b.Keys({k});
    };
    Journey j;
    prompt(j);
    TestApp& t = j.Keys({key::kF1}).Run();
    EXPECT_EQ(t.Row(6, 12, 11 + static_cast<int>(std::string(c.shown).size())), c.shown);
    // The prompt as it was before the help is compared with the prompt after it, over the whole
    // screen and not just the row it is written on.
    EXPECT_EQ(ScreenAfter([&](Journey& b) {
                prompt(b);
                b.Keys({key::kF1, key::kEsc});
              }),
              ScreenAfter(prompt));
  }
  // The question still takes its answer.
  Journey j;
  // A screen that looks right could still have lost its place in the program. Answering the
  // question after the help shows that the delete goes on and removes the first entry.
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

// The two key events and the cursor on every screen where the program
// waits, as the screens switch them.
TEST(ScreenEvents, EachScreenArmsHoldsOrSwitchesOffF1AndEsc) {
  using S = TrapState;
  // The last two members have defaults, so most cases stop at the cursor. A case that needs the
  // printer off must also spell out one_card, since the values are given by position.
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
         // Up from the first item goes round to the last one, which is the quit item.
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
         // Of the screens listed here, only those where a search or a new card is being entered
         // arm Esc. The others have it switched off.
         j.Keys({key::kEnter, key::kDown, key::kEnter});
       },
       S::kArmed, S::kArmed, true},
      {"search values all empty",
       [](Journey& j) {
         // With all ten rows empty the refusal is shown. Esc is still armed there, unlike after a
         // search that found nothing, where it is off.
         j.Keys({key::kEnter, key::kDown, key::kEnter}).Repeat(key::kEnter, 10);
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
         // While the help is open both keys are switched off, so F1 cannot open a second help over
         // the first.
         j.Keys({key::kDown, key::kEnter, F1});
       },
       S::kOff, S::kOff, false},
      {"add form after the help",
       [F1, Esc](Journey& j) {
         // Closing the help must restore what the form had: both keys armed and the cursor
         // showing. Without that, Esc could no longer abandon the form.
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
      {"modify text after the help",
       [F1, Esc](Journey& j) {
         // Here the keys come back as they were but the cursor stays hidden, unlike in the add
         // form. The case pins this difference.
         j.TeamListing().Keys({key::kF4, key::kEnter, F1, Esc});
       },
       S::kArmed, S::kOff, false},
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
         // The add form is reached here without the main menu, and must arm the keys and show the
         // cursor just as when it is chosen there.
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
    // With no key left over, the program is waiting on the screen that the case names. Otherwise
    // the states below could belong to an earlier one.
    EXPECT_TRUE(t.term.Empty());
    EXPECT_EQ(t.app().ui.keyboard.Help(), c.help);
    EXPECT_EQ(t.app().ui.keyboard.Escape(), c.escape);
    EXPECT_EQ(t.screen().CursorVisible(), c.cursor);
  }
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
  // The output of the undisturbed job is the measure for both runs that follow: the interrupted
  // one must be shorter, and the resumed one must equal it byte for byte.
  const std::string paper = p.printer.bytes;
  {
    Journey j;
    printing(j);
    j.t.term.Ahead(key::kF1);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(4, 12, 23), "Help Screen ");
    EXPECT_EQ(t.Row(6, 12, 18), "Line 76");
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
      // The help gives back one foreground colour for the blanks, which cannot be seen. Demanding
      // equal attributes there would fail on a screen that looks the same.
      if (want.ch == ' ') {
        EXPECT_EQ(AttrBg(got.attr), AttrBg(want.attr)) << r << "," << c;
      } else {
        EXPECT_EQ(got.attr, want.attr) << r << "," << c;
      }
    }
  }
  EXPECT_FALSE(t.screen().CursorVisible());
  // The job is over and the browser waits, so the keys must be in the browser's states and not in
  // those the help had switched to.
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
}

// F1 struck twice while the listing is sorted opens the help once, over
// the first card; after Esc the browser waits for its key.
TEST(HelpJourney, TwoPressesWhileSortingOpenTheHelpOnce) {
  auto listing = [](Journey& b) { b.TeamListing(); };
  Journey j;
  // These are the steps of TeamListing() written out, so the last Enter starts the sorting and the
  // two keys struck ahead fall into it.
  j.Keys({key::kEnter, key::kEnter}).Repeat(key::kDown, 4).Keys({key::kEnter});
  j.t.term.Ahead(key::kF1).Ahead(key::kF1);
  TestApp& t = j.Keys({key::kEsc}).Run();
  // Only one Esc is given. If the second F1 had opened the help again, the run would end on the
  // help and not on the plain listing.
  EXPECT_EQ(t.screen().Cells(), ScreenAfter(listing));
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  // One click for the Esc that closed the help; nothing else was read in it.
  int clicks = 0;
  // The comparison counts as 1 or 0. The plain run makes the same clicks for the same script, so
  // the difference leaves just the keys added here, and the two F1 presses must add none.
  for (const Tone& x : t.tones.tones) clicks += x == kClickTone;
  Journey k;
  listing(k);
  int plain_clicks = 0;
  for (const Tone& x : k.Run().tones.tones) plain_clicks += x == kClickTone;
  EXPECT_EQ(clicks, plain_clicks + 1);
}

// Esc struck ahead while the add form has Esc armed still abandons it.
TEST(ScreenEvents, EscTypedAheadInTheAddFormAbandonsIt) {
  Journey j;
  j.Keys({key::kDown, key::kEnter}).Type("1990").Keys({key::kEnter});
  // The year has been accepted and the form is waiting on a later row. The key struck ahead must
  // leave the form as a whole, not just the current row.
  j.t.term.Ahead(key::kEsc);
  TestApp& t = j.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(10, 30), 7);
  // Nothing typed may reach the disk when the form is abandoned, not even a value already accepted
  // with Enter.
  EXPECT_EQ(t.DataFile(), FileOf(Teams()));
  EXPECT_FALSE(t.app().ui.add_entry_active);
}

// ---------------------------------------------------------------------------
// A data file carried over from DOS.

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
  // The file is read by the name it was given, since the delete must put the new content back
  // under that name and not create a second file under the usual one.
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
    j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace}).Repeat(key::kEnter, 10);
    TestApp& t = j.Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    // Exactly one record shows that the card went into the emptied file under its old name, with
    // nothing left over from the deleted card.
    EXPECT_EQ(t.dir.Read("STACKARD.DAT").size(), static_cast<std::size_t>(kRecordSize));
    EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
  }
  Journey j(one, "STACKARD.DAT");
  j.TeamListing().Keys({key::kF8, key::Char('y'), key::kSpace, key::kEsc});
  j.Keys({key::kDown, key::kEnter, key::Char('y')});
  // The file is empty at the quit, so it has to go under the name it had all along. Checking the
  // usual name as well shows that no second file was made on the way.
  EXPECT_EQ(j.t.Run(), RunResult::kQuit);
  EXPECT_FALSE(j.t.dir.Exists("STACKARD.DAT"));
  EXPECT_FALSE(j.t.dir.Exists("Stackard.Dat"));
}

}  // namespace
}  // namespace stackard::testing
