#include "listing/search.h"

#include <gtest/gtest.h>

#include <array>

#include "listing/match.h"
#include "support/direct_ui.h"
#include "support/form_keys.h"
#include "support/golden.h"
#include "tui/primitives.h"

namespace stackard::testing {
namespace {

using Entries = std::array<std::string, kFieldCount>;
enum Row {
  kYear,
  kCompany,
  kTypeSet,
  kNumber,
  kQty,
  kPlayer,
  kTeam,
  kPosition,
  kPhrases,
  kComment
};

Entries With(std::initializer_list<std::pair<Row, std::string>> rows) {
  Entries e;
  for (const auto& [r, text] : rows) e[static_cast<std::size_t>(r)] = text;
  return e;
}

CardRecord Card(std::string year, std::string number, int qty, std::string player,
                std::string team) {
  CardValues v;
  v.year = std::move(year);
  v.number = std::move(number);
  v.quantity = qty;
  v.player = std::move(player);
  v.team = std::move(team);
  return MakeCard(v);
}

// Record numbers are the places in this list, from 1.
std::vector<CardRecord> Cards() {
  return {
      Card("1989", "1", 2, "Smith, John", "Atlanta Braves"),                       // 1
      Card("1890", "10", 0, "Smithers, Bob", "BRAVES"),                            // 2
      Card("1975", "21", 12, "Jones, Al", "Boston Red Sox"),                       // 3
      Card("19ab", "5", 2, "Baker, Ed", "Chicago Cubs"),                           // 4
      Card("19AB", "7", 3, "Cole, Ty", "New York Mets"),                           // 5
      Card("1990", "8", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Reds"),              // 6
      Card("1991", "9", 1, "Diaz, Jo", "XXXXABCDEFGHIJKLMNOPQRSTUVWXYZ01234567"),  // 7
  };
}

TEST(SearchMatch, FindsCardsByTheRowsFilledIn) {
  struct Case {
    const char* what;
    Entries entries;
    std::vector<int> found;
  };
  const std::string team34 = "abcdefghijklmnopqrstuvwxyz01234567";
  const Case cases[] = {
      {"team in any case", With({{kTeam, "braves"}}), {1, 2}},
      {"player prefix", With({{kPlayer, "smith"}}), {1, 2}},
      {"card number digit", With({{kNumber, "1"}}), {1, 2, 3}},
      {"year digits anywhere", With({{kYear, "89"}}), {1, 2}},
      {"year letters not upper-cased on the card", With({{kYear, "ab"}}), {5}},
      {"quantity equal", With({{kQty, "2"}}), {1, 4}},
      {"quantity with a leading zero", With({{kQty, "02"}}), {1, 4}},
      {"quantity of letters is zero", With({{kQty, "xy"}}), {2}},
      {"two rows must both hold", With({{kTeam, "braves"}, {kQty, "0"}}), {2}},
      {"one of two rows is not enough", With({{kTeam, "braves"}, {kNumber, "21"}}), {}},
      {"a blank finds fields shorter than their width",
       With({{kPlayer, " "}}),
       {1, 2, 3, 4, 5, 7, 8}},
      {"34 characters anywhere in the 38 of Team", With({{kTeam, team34}}), {7}},
      {"trailing blanks count", With({{kTeam, "Reds" + std::string(30, ' ')}}), {6}},
      {"no such text", With({{kTeam, "yankees"}}), {}},
      {"a year as wide as its field", With({{kYear, "1989"}}), {1}},
      {"a card number as wide as its field", With({{kNumber, "u7a2b9"}}), {8}},
      {"company", With({{kCompany, "fle"}}), {8}},
      {"type set", With({{kTypeSet, "UPD"}}), {8}},
      {"position", With({{kPosition, "catch"}}), {8}},
      {"key phrase", With({{kPhrases, "rookie"}}), {8}},
      {"comment, the last row", With({{kComment, "in blue"}}), {8}},
  };
  // Only this card has a company, type set, position, key phrases, comments
  // and a six-character number of its own.
  std::vector<CardRecord> cards = Cards();
  cards.push_back(MakeCard({.year = "1992",
                            .company = "Fleer",
                            .type_set = "Update",
                            .number = "U7A2B9",
                            .quantity = 5,
                            .player = "Ortiz, Ed",
                            .team = "Cubs",
                            .position = "Catcher",
                            .phrases = "Rookie card",
                            .comments = "Signed in blue"}));
  for (const Case& c : cases) {
    SearchParameters p = MakeSearchParameters(c.entries);
    EXPECT_EQ(MatchingRecords(p, cards), c.found) << c.what;
  }
}

TEST(SearchMatch, AnEmptyQuantityRowIsNoCriterion) {
  SearchParameters p = MakeSearchParameters(With({{kTeam, "braves"}}));
  EXPECT_EQ(p.filled_count, 1);
  EXPECT_FALSE(p.filled[kQty]);
  EXPECT_EQ(p.quantity, 0);
  // Card 2 has quantity 0 and is found by its team like card 1, no other is
  // found for its quantity 0.
  EXPECT_EQ(MatchingRecords(p, Cards()), (std::vector<int>{1, 2}));
}

TEST(SearchMatch, ParametersAreUpperCasedOrDots) {
  SearchParameters p = MakeSearchParameters(With({{kCompany, "k\x94nig \x87"}, {kPosition, "  "}}));
  EXPECT_EQ(p.filled_count, 2);
  EXPECT_EQ(p.text[kCompany], "K\x99NIG \x80");
  EXPECT_EQ(p.text[kPosition], "  ");
  EXPECT_EQ(p.text[kYear], std::string(4, '\xFA'));
  EXPECT_EQ(p.text[kComment], std::string(34, '\xFA'));
  EXPECT_EQ(UpperCased("a\x84\x94\x81\x82\xA4\x86\x87z{"), "A\x8E\x99\x9A\x90\xA5\x8F\x80Z{");

  CardValues small, capital, other;
  small.company = "K\x94nig";
  capital.company = "K\x99NIG";
  other.company = "Konig";
  SearchParameters k = MakeSearchParameters(With({{kCompany, "k\x94n"}}));
  EXPECT_TRUE(Matches(k, MakeCard(small)));
  EXPECT_TRUE(Matches(k, MakeCard(capital)));
  EXPECT_FALSE(Matches(k, MakeCard(other)));
}

// Types every row, each followed by Enter.
void TypeRows(ScriptedTerminal& term, const Entries& rows) {
  for (const std::string& r : rows) term.Type(r).Press(key::kEnter);
}

struct SearchScreen : DirectUi {
  SearchScreen() { WriteCards(Cards()); }
  NextScreen Run() { return EnterSearchParameters(ui, file, listing, state); }
  Listing listing;
  SearchState state;
};

TEST(SearchScreen, FindsTheMatchingCardsInFileOrderAndSavesTheParameters) {
  SearchScreen s;
  TypeRows(s.term, With({{kTeam, "braves"}, {kQty, "2"}}));
  EXPECT_EQ(s.Run(), NextScreen::kBrowseListing);
  EXPECT_EQ(s.listing.title, "Certain items");
  EXPECT_EQ(s.listing.count, 1);
  EXPECT_EQ(s.listing.RecordNo(1), 1);
  EXPECT_TRUE(s.listing.from_search);
  EXPECT_FALSE(s.ui.screen.CursorVisible());
  EXPECT_EQ(s.ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_EQ(s.state.parameters.text[kTeam], "BRAVES");

  TextScreen shown;
  shown.SetCells(s.ui.Saved(ScreenSlot::kSearchValues));
  EXPECT_EQ(shown.Cells(), s.ui.screen.Cells());
  EXPECT_EQ(shown.RowText(1, 34, 46), "Certain Items");
  EXPECT_EQ(shown.RowText(5, 33, 46), "Parameters for");
  EXPECT_EQ(shown.RowText(6, 33, 45), "this listing-");
  EXPECT_EQ(AttrFg(shown.At(5, 33).attr), 11);
  EXPECT_EQ(shown.At(4, 30).ch, cp::kTopLeft);
  // The heading box and the Searching box are drawn over in black.
  EXPECT_EQ(shown.At(4, 26).attr, MakeAttr(0, 0));
  EXPECT_EQ(shown.At(22, 14).attr, MakeAttr(0, 0));
  EXPECT_EQ(shown.RowText(22, 15, 31), std::string(17, ' '));
  EXPECT_EQ(shown.RowText(22, 34, 46), "Press any key");
  EXPECT_EQ(shown.RowText(25, 65, 79), std::string(15, ' '));
  // Filled rows as typed in light cyan, empty ones as dots in light red.
  const std::string label = SearchLabelOf(Field::kTeam);
  EXPECT_EQ(shown.RowText(16, 16, 15 + static_cast<int>(label.size())), label);
  EXPECT_EQ(shown.RowText(16, 31, 64), "braves" + std::string(28, ' '));
  EXPECT_EQ(AttrFg(shown.At(16, 31).attr), 11);
  EXPECT_EQ(shown.RowText(13, 31, 34), "2   ");
  EXPECT_EQ(shown.RowText(9, 31, 34), std::string(4, '\xFA'));
  EXPECT_EQ(AttrFg(shown.At(9, 31).attr), 12);
  EXPECT_EQ(shown.RowText(19, 31, 64), std::string(34, '\xFA'));
  EXPECT_EQ(AttrFg(shown.At(19, 64).attr), 12);
  EXPECT_EQ(shown.At(8, 14).ch, cp::kTopLeft);
  EXPECT_EQ(AttrFg(shown.At(8, 14).attr), 4);
}

// A pasted row fills the search rows in turn, a tab or a line end ending
// each as Enter does; an empty cell leaves its row empty (no criterion).
TEST(SearchScreen, APastedRowFillsTheRowsInTurn) {
  SearchScreen s;
  s.term.Paste("1989\t\t\t\t2\tsmith\r");  // year, quantity, player
  s.term.Paste("\t\t\r\r");                // the last four rows left empty
  EXPECT_EQ(s.Run(), NextScreen::kBrowseListing);
  EXPECT_EQ(s.listing.count, 1);
  EXPECT_EQ(s.listing.RecordNo(1), 1);
  EXPECT_EQ(s.state.parameters.text[kPlayer], "SMITH");
  EXPECT_EQ(s.state.parameters.filled_count, 3);
  EXPECT_TRUE(s.term.Empty());
}

TEST(SearchScreen, ShowsProgressForEveryRecordAndServesF1DuringTheScan) {
  SearchScreen s;
  std::vector<std::string> progress;
  s.ui.keyboard.BindHelp([&] { progress.push_back(s.Row(22, 16, 40)); });
  TypeRows(s.term, With({{kTeam, "braves"}}));
  s.term.Ahead(key::kF1);
  EXPECT_EQ(s.Run(), NextScreen::kBrowseListing);
  // Served a few milliseconds into the scan, long before its end.
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_TRUE(progress[0] == "Searching 1 of 7         " ||
              progress[0] == "Searching 2 of 7         " ||
              progress[0] == "Searching 3 of 7         ")
      << progress[0];
}

// The count is drawn only when the screen is shown: every frame shown during
// a long scan must still give the record the scan has reached. The scan reads
// the clock only once every few dozen records; here each reading stands for
// the 4 ms those records take, so a frame comes every few hundred records.
TEST(SearchScreen, EveryFrameShownDuringALongScanCountsOnward) {
  SearchScreen s;
  s.clock.ms_per_reading = 4;
  const int n = kMaxRecords;
  s.WriteCards(Numbered(n));
  std::vector<int> counts;
  const std::string total = " of " + std::to_string(n);
  s.term.on_present = [&](const TextScreen& screen) {
    std::string row = screen.RowText(22, 16, 40);
    if (row.rfind("Searching ", 0) != 0) return;
    std::size_t of = row.find(total);
    ASSERT_NE(of, std::string::npos) << row;
    counts.push_back(std::stoi(row.substr(10, of - 10)));
  };
  TypeRows(s.term, With({{kPlayer, "no such player"}}));
  EXPECT_THROW(s.Run(), InputClosed);  // waiting on "No matches"
  ASSERT_GT(counts.size(), 10u);
  EXPECT_LT(counts.front(), 500);
  EXPECT_GT(counts.back(), n - 500);
  for (std::size_t i = 1; i < counts.size(); ++i) {
    EXPECT_GT(counts[i], counts[i - 1]);
    EXPECT_LT(counts[i] - counts[i - 1], 500) << "frame " << i;
  }
}

// Esc struck in the middle of a long scan, not typed ahead of it, acts well
// within a frame, the count on screen where the scan was stopped.
TEST(SearchScreen, EscStruckDuringALongScanActsWithinAFrame) {
  SearchScreen s;
  s.clock.ms_per_reading = 4;  // as above: a reading for some dozens of records
  const int n = kMaxRecords;
  s.WriteCards(Numbered(n));
  TypeRows(s.term, With({{kPlayer, "no such player"}}));
  s.term.After(100, key::kEsc);
  EXPECT_THROW(s.Run(), AbandonToMainMenu);
  ASSERT_GE(s.term.taken_at.size(), 2u);
  const std::int64_t struck = s.term.taken_at[s.term.taken_at.size() - 2] + 100;
  EXPECT_LE(s.term.taken_at.back() - struck, 16);
  const std::string row = s.Row(22, 16, 40);
  ASSERT_EQ(row.rfind("Searching ", 0), 0u) << row;
  EXPECT_LT(std::stoi(row.substr(10)), n / 2) << row;
}

// The heading and the rows while the values are typed, the Searching box
// during the scan, and the parameter display that is saved for Ins.
TEST(SearchScreen, DrawsItsBoxesLabelsAndProgressInTheirColours) {
  SearchScreen s;
  s.ui.keyboard.BindHelp([&] { throw InputClosed{}; });
  PressEnters(s.term, RowsBefore(Field::kComments));  // the rows left empty, stop on Comment
  s.term.Press(key::kF1);
  EXPECT_THROW(s.Run(), InputClosed);
  // The rows above left empty and dotted, the Comment row's bar being typed in.
  EXPECT_SCREEN(s.screen(), "search_entry_last_row");

  SearchScreen scan;
  scan.ui.keyboard.BindHelp([&] { throw InputClosed{}; });
  TypeRows(scan.term, With({{kTeam, "braves"}}));
  scan.term.Ahead(key::kF1);
  EXPECT_THROW(scan.Run(), InputClosed);
  // The progress box over the entry, at the first record.
  EXPECT_SCREEN(scan.screen(), "search_scanning");

  SearchScreen shown;
  TypeRows(shown.term, With({{kTeam, "braves"}}));
  EXPECT_EQ(shown.Run(), NextScreen::kBrowseListing);
  // The found box; the menu's Esc hint blanked in the colour of the lines
  // above it.
  EXPECT_SCREEN(shown.screen(), "search_found");
}

TEST(SearchScreen, RefusesEmptyRowsThenStartsAgainFromEmpty) {
  SearchScreen s;
  TypeRows(s.term, Entries{});
  EXPECT_THROW(s.Run(), InputClosed);  // waiting on the refusal
  EXPECT_EQ(s.Row(22, 16, 65), "As least one field must be defined!  Press any key");
  EXPECT_EQ(s.Fg(22, 16), kLightRed);
  EXPECT_EQ(s.Fg(22, 53), kBrown);
  EXPECT_EQ(s.Fg(21, 14), kYellow);
  ASSERT_GE(s.tones.tones.size(), 3u);
  EXPECT_EQ(s.tones.tones[s.tones.tones.size() - 3].hz, 150);  // ErrorBuzz
  EXPECT_FALSE(s.ui.screen.CursorVisible());
  EXPECT_EQ(s.ui.keyboard.Escape(), TrapState::kArmed);  // Esc still abandons here

  SearchScreen again;
  TypeRows(again.term, Entries{});
  again.term.Press(key::Char('x'));  // any key
  again.term.Type("bra");            // the first row of the new entry
  EXPECT_THROW(again.Run(), InputClosed);
  EXPECT_EQ(again.Row(22, 15, 66), std::string(52, ' '));
  EXPECT_EQ(again.Fg(21, 14), kBlack);
  EXPECT_EQ(again.Fg(22, 67), kBlack);
  EXPECT_EQ(again.Row(9, 31, 34), "bra ");
  EXPECT_EQ(again.Bg(9, 31), kLightGray);
  EXPECT_EQ(again.Row(10, 31, 52), std::string(22, ' '));  // no dots left over
}

TEST(SearchScreen, RefusesWhenNothingMatchesThenStartsAgain) {
  SearchScreen s;
  TypeRows(s.term, With({{kTeam, "yankees"}}));
  EXPECT_THROW(s.Run(), InputClosed);
  EXPECT_EQ(s.Row(22, 16, 65), "No matches given the above input-    Press any key");
  EXPECT_EQ(s.Fg(22, 16), kLightRed);
  EXPECT_EQ(s.Fg(22, 53), kBrown);
  EXPECT_FALSE(s.ui.screen.CursorVisible());
  EXPECT_EQ(s.ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_EQ(s.listing.count, 0);
  EXPECT_FALSE(s.listing.from_search);

  SearchScreen again;
  TypeRows(again.term, With({{kTeam, "yankees"}}));
  again.term.Press(key::kSpace);
  TypeRows(again.term, With({{kTeam, "braves"}}));
  EXPECT_EQ(again.Run(), NextScreen::kBrowseListing);
  EXPECT_EQ(again.listing.count, 2);
  EXPECT_EQ(again.Row(16, 31, 36), "braves");
}

TEST(SearchScreen, EscDuringEntryOrScanAbandonsTheSearch) {
  for (bool during_scan : {false, true}) {
    SearchScreen s;
    s.listing.from_search = true;
    if (during_scan) {
      TypeRows(s.term, With({{kTeam, "braves"}}));
      s.term.Ahead(key::kEsc);
    } else {
      s.term.Type("19").Press(key::kEnter).Press(key::kEsc);
    }
    EXPECT_THROW(s.Run(), AbandonToMainMenu) << during_scan;
    EXPECT_FALSE(s.ui.screen.CursorVisible());
    EXPECT_EQ(s.ui.keyboard.Escape(), TrapState::kOff);
    if (during_scan) {
      EXPECT_EQ(s.Row(22, 16, 25), "Searching ");
      EXPECT_FALSE(s.listing.from_search);
    }
  }
}

// The application's own Esc handler, and a new search afterwards.
TEST(SearchScreen, EscReturnsToTheMainMenuAndANewSearchStartsEmpty) {
  TestApp t;
  t.WriteCards(Cards());
  t.Run();  // stops on the title page with the key events bound
  Application& app = t.app();
  app.file.Open();
  app.ui.help_topic_line = HelpLineOf(HelpTopic::kCertainItems);
  TypeRows(t.term, With({{kPlayer, "smith"}}));
  t.term.Ahead(key::kEsc);
  EXPECT_THROW(EnterSearchParameters(app.ui, app.file, app.listing.current, app.listing.search),
               AbandonToMainMenu);
  EXPECT_FALSE(app.ui.screen.CursorVisible());
  EXPECT_EQ(app.ui.keyboard.Escape(), TrapState::kOff);

  t.term.Type("1989");
  EXPECT_THROW(EnterSearchParameters(app.ui, app.file, app.listing.current, app.listing.search),
               InputClosed);
  EXPECT_EQ(t.Row(9, 31, 34), "1989");
  EXPECT_EQ(t.Row(15, 31, 60), std::string(30, ' '));
  EXPECT_EQ(app.ui.help_topic_line,
            HelpLineOf(HelpTopic::kCertainItems));  // the search leaves the help line alone
}

}  // namespace
}  // namespace stackard::testing
