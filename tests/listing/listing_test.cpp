/*
 * Checks how a listing gets its order and how the menus in front of the browser lead to it.
 * BuildSortedListing fills in keys and record numbers in file order, and SortListing then
 * exchanges both together; these are tested on small listings and against a plain sort written out
 * here. The menu tests run the whole program with scripted keys and look at the screen, the help
 * topic and the listing left behind. The last one calls ListingChoice directly to see what was
 * shown while it worked.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "support/golden.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

// A listing of `keys`, record r having key r.
Listing ListingOf(const std::vector<std::string>& keys) {
  Listing l;
  // Reset makes the room that the loop then fills by index, so it has to come first.
  l.Reset("t", static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    l.record_no[i] = static_cast<int>(i) + 1;
    l.key[i] = keys[i];
  }
  l.count = static_cast<int>(keys.size());
  return l;
}

// Slots past count are room, not entries, and are left out.
std::vector<int> Order(const Listing& l) {
  return {l.record_no.begin(), l.record_no.begin() + l.count};
}

// The sort written out plainly on the keys themselves, 1-based, for comparison.
std::vector<int> ReferenceOrder(std::vector<std::string> key) {
  // A Shell sort with gaps n/2, n/4 and so on down to 1, moving record numbers along with the
  // keys. It is not stable, and the tests rely on where it leaves equal keys: A, B, A, A with gap
  // 2 exchanges places 2 and 4, then gap 1 finds nothing to do, giving records 1, 4, 3, 2. A
  // stable sort would give 1, 3, 4, 2.
  int n = static_cast<int>(key.size());
  std::vector<int> rec(key.size());
  for (int i = 0; i < n; ++i) rec[static_cast<std::size_t>(i)] = i + 1;
  auto K = [&](int p) -> std::string& { return key[static_cast<std::size_t>(p - 1)]; };
  auto R = [&](int p) -> int& { return rec[static_cast<std::size_t>(p - 1)]; };
  auto greater = [](const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      // As plain char, bytes above 127 could be negative and sort before the letters.
      auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x > y;
    }
    // Equal as far as the shorter one goes, so the longer is the greater: "abc" comes after "ab".
    return a.size() > b.size();
  };
  for (int g = n / 2; g > 0; g /= 2) {
    for (int i = 1; i <= n - g; ++i) {
      int j = i;
      // Strictly greater, so two equal keys are not exchanged with each other. The loop carries a
      // small key back g places at a time until it meets one no greater.
      while (greater(K(j), K(j + g))) {
        std::swap(K(j), K(j + g));
        std::swap(R(j), R(j + g));
        // Places count from 1, so stepping below that would index outside the keys.
        if (j - g < 1) break;
        j -= g;
      }
    }
  }
  return rec;
}

TEST(SortListing, OrderTable) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<int> order;
  };
  const std::string hi = "\x80\x81";  // code page 437 letters above 127
  const Case cases[] = {
      {"one entry", {"B"}, {1}},
      {"equal keys in the order the sort leaves", {"A", "B", "A", "A"}, {1, 4, 3, 2}},
      {"case is not folded", {"apple", "Zebra"}, {2, 1}},
      {"blank before digits before letters", {"Ab  ", "1989", "    ", "ab  "}, {3, 2, 1, 4}},
      {"two-digit year after a year starting with 1", {"89  ", "1991"}, {2, 1}},
      {"bytes above 127 last", {hi + "  ", "zz  ", "~~  "}, {2, 3, 1}},
      {"the last of 38 characters counts",
       {std::string(37, 'a') + "c", std::string(37, 'a') + "b"},
       {2, 1}},
      {"shorter key first when it leads the other", {"abc", "ab"}, {2, 1}},
      {"already sorted", {"a", "b", "c", "d", "e"}, {1, 2, 3, 4, 5}},
      {"reversed", {"e", "d", "c", "b", "a"}, {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    Listing l = ListingOf(c.keys);
    SortListing(l);
    EXPECT_EQ(Order(l), c.order) << c.what;
    // Keys travel with their record numbers.
    for (int p = 1; p <= l.count; ++p) {
      // RecordNo(p) still names the place the key had at the start, so the key now at p must be
      // the original one of that record.
      EXPECT_EQ(l.key[static_cast<std::size_t>(p - 1)],
                c.keys[static_cast<std::size_t>(l.RecordNo(p) - 1)])
          << c.what;
    }
  }
}

TEST(SortListing, MakesTheSameExchangesAsThePlainSort) {
  std::mt19937 rng(7);
  // 2 and 3 use gap 1 alone; 17 goes through 8, 4, 2 and 1, and 1000 through gaps that are not
  // powers of two, such as 125 and 31.
  for (int n : {2, 3, 17, 100, 1000}) {
    for (bool uniform : {true, false}) {
      std::vector<std::string> keys;
      for (int i = 0; i < n; ++i) {
        // Few distinct keys, so that equal keys must end exactly where the sort leaves them.
        std::string k(uniform ? 3 : 1 + rng() % 3, ' ');
        // The five characters include both cases of one letter, a blank and a byte above 127. In
        // the mixed runs "A" and "A " can also meet, where only the length decides.
        for (char& ch : k) ch = "AaB \xe9"[rng() % 5];
        keys.push_back(k);
      }
      Listing l = ListingOf(keys);
      SortListing(l);
      EXPECT_EQ(Order(l), ReferenceOrder(keys)) << n << (uniform ? " uniform" : " mixed");
    }
  }
}

TEST(SortListing, LeavesEntriesBeyondTheCountAlone) {
  Listing l = ListingOf({"c", "b", "a"});
  // The smallest key lies beyond the count and must stay third.
  l.count = 2;
  SortListing(l);
  EXPECT_EQ(l.record_no, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(l.key[2], "a");
}

TEST(BuildSortedListing, KeysEveryRecordByItsStoredField) {
  TempDir dir;
  // The ten bytes after the second card are too few for a record and must not be counted.
  dir.Write("Stackard.Dat", FileOf({MakeCard({.team = "Reds"}), MakeCard({.team = "Cubs"})}) +
                                std::string(10, 'x'));
  InventoryFile file(dir.path());
  file.Open();
  Listing l;
  l.Reset("All items", file.RecordCount());
  BuildSortedListing(file, l, Field::kTeam);
  EXPECT_EQ(l.count, 2);
  // Still in file order although Cubs sorts before Reds: building only fills the keys, and
  // SortListing is a separate step.
  EXPECT_EQ(l.record_no, (std::vector<int>{1, 2}));
  EXPECT_EQ(l.key[0], "Reds" + std::string(34, ' '));
  EXPECT_EQ(l.key[1], "Cubs" + std::string(34, ' '));
}

TEST(InventoryFile, ReadAllReadsEveryRecordAcrossBlocks) {
  TempDir dir;
  // Each card has its own number, so a block skipped, repeated or put in the wrong place shows up.
  std::vector<CardRecord> cards =
      Cards(600, [](int i) { return CardValues{.number = std::to_string(i)}; });
  dir.Write("Stackard.Dat", FileOf(cards));
  InventoryFile file(dir.path());
  file.Open();
  std::vector<CardRecord> got = file.ReadAll();
  ASSERT_EQ(got.size(), 600u);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].bytes(), cards[i].bytes()) << i;
}

// --- The two menus, through the whole application.

std::vector<CardRecord> ThreeCards() {
  return {MakeCard({.year = "1990", .team = "Reds"}), MakeCard({.year = "1988", .team = "Cubs"}),
          MakeCard({.year = "1989", .team = "Mets"})};
}

// Title page, then "See current inventory".
void OpenChoice(TestApp& t) {
  t.WriteCards(ThreeCards());
  t.term.Press(key::kSpace).Press(key::kEnter);
}

TEST(ListingChoice, DrawsItsBoxOverTheMainMenu) {
  TestApp t;
  OpenChoice(t);
  t.Run();
  // "All items" highlighted in its box below the dimmed first choice; the
  // Esc hint.
  EXPECT_SCREEN(t.screen(), "listing_choice");
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kSeeInventory));
}

TEST(ListingChoice, KeysToggleAndTheLineIsRememberedAfterEsc) {
  struct Case {
    std::vector<RawKey> keys;
    int highlighted_row;
    int help_line;
  };
  const int see = HelpLineOf(HelpTopic::kSeeInventory),
            certain = HelpLineOf(HelpTopic::kCertainItems);
  // There are two lines, on rows 11 and 13, so Down, Up and Space all come to the same: the other
  // line. Other keys leave the highlight alone, and the help topic follows it.
  const Case cases[] = {
      {{key::kDown}, 13, certain},
      {{key::kUp}, 13, certain},
      {{key::kSpace}, 13, certain},
      {{key::kDown, key::kDown}, 11, see},
      {{key::kUp, key::kSpace}, 11, see},
      {{key::Char('x'), key::kLeft}, 11, see},
      // Left with Esc on the second line, the menu reopens there.
      {{key::kDown, key::kEsc, key::kEnter}, 13, certain},
  };
  for (const Case& c : cases) {
    TestApp t;
    OpenChoice(t);
    for (RawKey k : c.keys) t.term.Press(k);
    t.Run();
    int other = c.highlighted_row == 11 ? 13 : 11;
    EXPECT_EQ(t.Bg(c.highlighted_row, 32), kLightGray) << c.keys.size();
    EXPECT_EQ(t.Bg(other, 32), kBlack) << c.keys.size();
    EXPECT_EQ(t.app().ui.help_topic_line, c.help_line);
  }
}

TEST(ListingChoice, EscReturnsToTheMainMenu) {
  TestApp t;
  OpenChoice(t);
  t.term.Press(key::kEsc);
  t.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.screen().At(9, 30).ch, ' ');
  EXPECT_EQ(t.Bg(8, 30), kLightGray);  // "See current inventory" highlighted again
}

TEST(ListingChoice, HelpOpensAtTheHighlightedLine) {
  for (bool second : {false, true}) {
    TestApp t;
    t.WriteNumberedHelp();
    OpenChoice(t);
    if (second) t.term.Press(key::kDown);
    t.term.Press(key::kF1);
    t.Run();
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(second ? HelpTopic::kCertainItems
                                                               : HelpTopic::kSeeInventory)));
  }
}

TEST(SortFieldMenu, ReplacesTheChoiceBoxAndWrapsBothWays) {
  const Field lines[] = {Field::kIssueYear,  Field::kIssueCompany, Field::kTypeSet,
                         Field::kPlayerName, Field::kTeam,         Field::kPosition};
  struct Case {
    std::vector<RawKey> keys;
    int line;
  };
  // Up from the first line goes to the sixth, and Down or Space from there to the first.
  const Case cases[] = {
      {{}, 1},
      {{key::kUp}, 6},
      {{key::kDown}, 2},
      {{key::kSpace, key::kSpace}, 3},
      {{key::kUp, key::kDown}, 1},
      {{key::kUp, key::kSpace}, 1},
      {{key::kEnd, key::Char('q')}, 1},
  };
  for (const Case& c : cases) {
    TestApp t;
    OpenChoice(t);
    t.term.Press(key::kEnter);
    for (RawKey k : c.keys) t.term.Press(k);
    t.Run();
    EXPECT_EQ(t.Row(8, 30, 50), "All items            ");
    EXPECT_EQ(t.Fg(8, 30), kBrown);
    EXPECT_EQ(t.screen().At(9, 30).ch, 201);
    EXPECT_EQ(t.screen().At(18, 50).ch, 188);
    EXPECT_EQ(t.screen().At(15, 30).ch, 186);  // the old box's corner is covered
    EXPECT_EQ(t.Row(10, 32, 39), "Sort by:");
    EXPECT_EQ(t.Fg(10, 32), kCyan);
    // Line k stands on row 11 + k, so the six fill rows 12 to 17, and exactly one may be
    // highlighted.
    for (int k = 1; k <= 6; ++k) {
      std::string text = FieldOf(lines[k - 1]).sort_text;
      EXPECT_EQ(t.Row(11 + k, 32, 31 + static_cast<int>(text.size())), text);
      EXPECT_EQ(t.Bg(11 + k, 32), k == c.line ? 7 : 0) << k;
      EXPECT_EQ(t.Fg(11 + k, 32), k == c.line ? 0 : 6) << k;
    }
    EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kSeeInventory));
  }
}

TEST(SortFieldMenu, EscReturnsToTheMainMenuAndTheMenusReopen) {
  TestApp t;
  t.WriteNumberedHelp();
  OpenChoice(t);
  t.term.Press(key::kEnter).Press(key::kUp).Press(key::kEsc);  // leave the sort menu on Position
  t.term.Press(key::kEnter).Press(key::kEnter);                // the same way in again
  t.term.Press(key::kDown).Press(key::kF1);
  t.Run();
  // ListingChoice reopened on "All items"; the sort menu on "Issue Year".
  EXPECT_EQ(t.app().listing.choice_line, 1);
  EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(HelpLineOf(HelpTopic::kSeeInventory)));
  // Under the help window: "Issuing Company" highlighted.
  EXPECT_EQ(AttrBg(t.app().ui.Saved(ScreenSlot::kUnderHelp)[(13 - 1) * kCols + 31].attr), 7);
  // Index (12 - 1) * kCols + 31 is row 12, column 32, the first line. Had the menu reopened on
  // Position, Down would have gone round to this row instead of reaching row 13.
  EXPECT_EQ(AttrBg(t.app().ui.Saved(ScreenSlot::kUnderHelp)[(12 - 1) * kCols + 31].attr), 0);
}

TEST(SortFieldMenu, EachLineSortsByItsField) {
  struct Case {
    int line;
    Field field;  // the listing's title names its sort text
    std::vector<int> order;
  };
  std::vector<CardRecord> cards = {
      MakeCard({.year = "1990",
                .company = "Fleer",
                .type_set = "B",
                .player = "Zed",
                .team = "Reds",
                .position = "P"}),
      MakeCard({.year = "1988",
                .company = "Topps",
                .type_set = "A",
                .player = "Abe",
                .team = "Cubs",
                .position = "C"}),
      MakeCard({.year = "1989",
                .company = "Donruss",
                .type_set = "C",
                .player = "Max",
                .team = "Mets",
                .position = "SS"}),
  };
  // No line expects 1, 2, 3, so a listing left in file order fails in each case. By company, for
  // instance, Donruss is record 3, Fleer 1 and Topps 2.
  const Case cases[] = {
      {1, Field::kIssueYear, {2, 3, 1}}, {2, Field::kIssueCompany, {3, 1, 2}},
      {3, Field::kTypeSet, {2, 1, 3}},   {4, Field::kPlayerName, {2, 3, 1}},
      {5, Field::kTeam, {2, 3, 1}},      {6, Field::kPosition, {2, 1, 3}},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.WriteCards(cards);
    t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter);
    for (int k = 1; k < c.line; ++k) t.term.Press(key::kDown);
    t.term.Press(key::kEnter);
    t.Run();
    const Listing& l = t.app().listing.current;
    const std::string title = "All items, sorted by " + std::string(FieldOf(c.field).sort_text);
    EXPECT_EQ(l.title, title);
    EXPECT_EQ(Order(l), c.order) << title;
    EXPECT_FALSE(l.from_search);
    int col = 40 - static_cast<int>(title.size() / 2);
    EXPECT_EQ(t.Row(1, col, col + static_cast<int>(title.size()) - 1), title);
  }
}

TEST(ListingChoice, CertainItemsMakesAnEmptyListingForTheSearch) {
  TestApp t;
  OpenChoice(t);
  t.term.Press(key::kDown).Press(key::kEnter);
  t.Run();
  const Listing& l = t.app().listing.current;
  EXPECT_EQ(l.title, "Certain items");
  EXPECT_EQ(l.count, 0);
  // Room for each card in the file, since all could match, while count stays 0 until matches are
  // entered.
  EXPECT_EQ(l.record_no.size(), 3u);
  EXPECT_TRUE(l.key.empty());  // a search's listing is never sorted
  EXPECT_EQ(t.app().listing.choice_line, 2);
}

// Keeps the message line as it was each time the screen was shown.
class RecordingTerminal : public ScriptedTerminal {
 public:
  // Copies the row at once, as the screen goes on changing; the base class runs first so that the
  // script works as before.
  void Present(const TextScreen& s) override {
    ScriptedTerminal::Present(s);
    shown.push_back(s.RowText(25, 2, 12));
    shown_fg.push_back(AttrFg(s.At(25, 2).attr));
  }
  std::vector<std::string> shown;
  std::vector<int> shown_fg;
};

TEST(ListingChoice, ShowsSortingWhileTheListingIsBuilt) {
  TempDir dir;
  dir.Write("Stackard.Dat", FileOf(ThreeCards()));
  RecordingTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui(term, tones, clock);
  InventoryFile file(dir.path());
  file.Open();
  ListingState state;
  term.Press(key::kEnter).Press(key::kEnter);
  EXPECT_EQ(ListingChoice(ui, file, state), NextScreen::kBrowseListing);
  ASSERT_FALSE(term.shown.empty());
  // The last screen shown before the return, so the message is what stays up while the cards are
  // read and sorted.
  EXPECT_EQ(term.shown.back(), "Sorting... ");
  EXPECT_EQ(term.shown_fg.back(), kBlink | kYellow);
  // F1 is held back during the sort, to be answered once the browser has drawn a card.
  EXPECT_EQ(ui.keyboard.Help(), TrapState::kHeld);
  EXPECT_EQ(state.current.count, 3);
  EXPECT_EQ(state.current.record_no.size(), 3u);
}

}  // namespace
}  // namespace stackard::testing
