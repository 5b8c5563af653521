#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/bare_ui.h"
#include "support/form_keys.h"
#include "support/golden.h"
#include "support/test_app.h"
#include "support/test_helpers.h"

namespace stackard::testing {
namespace {

// The 300 bytes of a record, field by field, Quantity as two bytes.
std::string RecordBytes(const std::vector<std::string>& texts, int quantity) {
  const int widths[] = {4, 22, 25, 6, 0, 30, 38, 25, 74, 74};
  std::string r;
  for (int k = 0; k < 10; ++k) {
    if (k == 4) {
      r += static_cast<char>(quantity & 0xFF);
      r += static_cast<char>((quantity >> 8) & 0xFF);
    } else {
      r += Pad(texts[static_cast<std::size_t>(k < 4 ? k : k - 1)], widths[k]);
    }
  }
  return r;
}

// Title page, then "Add item to inventory" on an empty inventory.
void OpenFirstAdd(TestApp& t) {
  t.term.Press(key::kSpace).Press(key::kEnter);
}

void Enters(TestApp& t, int n) {
  for (int i = 0; i < n; ++i) t.term.Press(key::kEnter);
}

// Answers every field with a typed text (replacing what is offered).
void TypeCard(TestApp& t, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) {
    for (int i = 0; i < 74; ++i) t.term.Press(key::kDel);
    t.term.Type(a).Press(key::kEnter);
  }
}

const std::vector<std::string> kCard = {
    "1989",     "Topps",       "Standard Issue", "311", "2", "Griffey, Ken", "Seattle Mariners",
    "Outfield", "Rookie card", "Near mint"};

TEST(AddItem, ShowsTheFormWithHintsPromptAndAnEmptyFirstField) {
  TestApp t;
  OpenFirstAdd(t);
  t.Run();
  // The labels, the two boxes, the key hints and the prompt; an empty bar of
  // four cells, the cursor in its first cell.
  EXPECT_SCREEN(t.screen(), "add_form_first_field");
  EXPECT_TRUE(t.screen().CursorVisible());
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kArmed);
  EXPECT_EQ(t.app().ui.help_topic_line, FieldOf(Field::kIssueYear).help_line);
}

TEST(AddItem, TenEntersOnTheFirstVisitStoreNaAndQuantityOne) {
  TestApp t;
  OpenFirstAdd(t);
  Enters(t, kFieldCount);
  t.Run();
  std::vector<std::string> na(9, "n/a");
  EXPECT_EQ(t.DataFile(), RecordBytes(na, 1));
  EXPECT_EQ(t.app().file.RecordCount(), 1);
  EXPECT_FALSE(t.screen().CursorVisible());
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  // Back in the main menu with "Add item to inventory" still highlighted.
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Row(10, 30, 50), "Add item to inventory");
  EXPECT_EQ(t.Bg(10, 30), kLightGray);
  EXPECT_EQ(t.Bg(8, 30), kBlack);
}

TEST(AddItem, AppendsAfterExistingRecordsAndOverShortTail) {
  TestApp t;
  std::string old = FileOf({MakeCard({})});
  t.dir.Write("Stackard.Dat", old + std::string(50, 'x'));  // a torn record after the first
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter);
  Enters(t, kFieldCount);
  t.Run();
  EXPECT_EQ(t.DataFile(), old + RecordBytes(std::vector<std::string>(9, "n/a"), 1));
  EXPECT_EQ(t.app().file.RecordCount(), 2);
}

TEST(AddItem, LaterVisitsOfferTheTextsLastConfirmed) {
  TestApp t;
  OpenFirstAdd(t);
  TypeCard(t, kCard);
  t.term.Press(key::kEnter);  // the main menu is still on "Add item to inventory"
  Enters(t, kFieldCount);     // a copy of the card last added
  t.term.Press(key::kEnter);
  t.term.Press(key::kEnter);  // third visit: confirm the year, stop in Issue Company
  t.Run();
  std::vector<std::string> texts = kCard;
  texts.erase(texts.begin() + 4);
  std::string card = RecordBytes(texts, 2);
  EXPECT_EQ(t.DataFile(), card + card);
  EXPECT_EQ(t.Row(4, 17, 20), "1989");
  EXPECT_EQ(t.Fg(4, 17), kLightMagenta);
  EXPECT_EQ(t.Bg(4, 17), kBlack);
  EXPECT_EQ(t.Row(5, 17, 38), Pad("Topps", 22));
  EXPECT_EQ(t.Bg(5, 17), kLightGray);
  EXPECT_EQ(t.Row(25, 2, 26), "e.g.:  Topps, Fleer, etc.");
}

TEST(AddItem, OneOrTwoBlanksGiveNaAndThreeAreStoredBlank) {
  TestApp t;
  OpenFirstAdd(t);
  t.term.Type(" ").Press(key::kEnter);    // year
  t.term.Type("  ").Press(key::kEnter);   // company
  t.term.Type("   ").Press(key::kEnter);  // type set
  t.term.Press(key::kEnter);              // card number
  t.term.Type(" ").Press(key::kEnter);    // quantity
  Enters(t, RowsFrom(Field::kPlayerName));
  t.term.Press(key::kEnter);
  Enters(t, RowsBefore(Field::kPlayerName));  // second visit: the offered texts above
  t.Run();
  std::string rec = t.DataFile().substr(0, 300);
  EXPECT_EQ(rec, RecordBytes({"n/a", "n/a", "", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"}, 0));
  EXPECT_EQ(t.Row(4, 17, 21), "n/a  ");
  EXPECT_EQ(t.Row(5, 17, 39), Pad("n/a", 22) + " ");
  EXPECT_EQ(t.Row(6, 17, 41), std::string(25, ' '));
  EXPECT_EQ(t.Row(8, 17, 20), "n/a ");
  for (int row : {4, 5, 6, 7, 8}) EXPECT_EQ(t.Fg(row, 17), kLightMagenta) << row;
  EXPECT_EQ(t.Bg(6, 41), kBlack);  // the confirmed text covers the whole bar
}

TEST(AddItem, QuantityTextsGiveTheirNumbers) {
  struct Case {
    const char* text;
    int stored;
  };
  const Case cases[] = {{"", 1},      {" ", 0},   {"  ", 0},  {"0", 0},   {"-3", -3},
                        {"12ab", 12}, {"2.5", 2}, {"3.5", 4}, {"1e3", 1}, {"9999", 9999}};
  TestApp t;
  OpenFirstAdd(t);
  for (const Case& c : cases) {
    Enters(t, RowsBefore(Field::kQuantity));
    for (int i = 0; i < 4; ++i) t.term.Press(key::kDel);
    t.term.Type(c.text).Press(key::kEnter);
    Enters(t, RowsFrom(Field::kPlayerName));
    t.term.Press(key::kEnter);  // from the main menu to the next visit
  }
  t.Run();
  std::string data = t.DataFile();
  ASSERT_EQ(data.size(), 300u * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto lo = static_cast<std::uint8_t>(data[i * 300 + 57]);
    auto hi = static_cast<std::uint8_t>(data[i * 300 + 58]);
    EXPECT_EQ(static_cast<std::int16_t>(lo | (hi << 8)), cases[i].stored)
        << '"' << cases[i].text << '"';
  }
}

// A row copied from a spreadsheet: cells apart by tabs, a line end after
// the last. Each tab or line end ends a field as Enter does, each cell is
// the next field's value, and the form's rules run on it as typed.
TEST(AddItem, APastedSpreadsheetRowFillsTheFieldsAndIsStoredAsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> pastes;  // each at a wait, in turn
    std::vector<std::string> texts;   // stored, Quantity apart
    int quantity;
    int clicks;
  };
  const Case cases[] = {
      {"a whole row",
       {"1989\tTopps\tStandard Issue\t311\t2.5\tGriffey, Ken\tSeattle Mariners\tOutfield\t"
        "Rookie card\tNear mint\r"},
       {"1989", "Topps", "Standard Issue", "311", "Griffey, Ken", "Seattle Mariners", "Outfield",
        "Rookie card", "Near mint"},
       2,
       0},
      // Empty cells are n/a and one Quantity; what is too long for its field
      // and the cells after the last field go, with one click for it all.
      {"empty cells, too long, too many",
       {"1989\tUpper Deck Company Incorporated\t\t\t\t\t\t\t\tNear mint\textra\tmore\r"},
       {"1989", "Upper Deck Company Inc", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "Near mint"},
       1,
       1},
      // Two pastes: the second goes on at the field where the first ended.
      {"a row in two pastes",
       {"1990\tFleer\t", "Update\t7\t3\tAaron, Hank\tBraves\tRF\t\t\r"},
       {"1990", "Fleer", "Update", "7", "Aaron, Hank", "Braves", "RF", "n/a", "n/a"},
       3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    OpenFirstAdd(t);
    for (const std::string& p : c.pastes) t.term.Paste(p);
    t.Run();
    EXPECT_EQ(t.DataFile(), RecordBytes(c.texts, c.quantity));
    EXPECT_EQ(std::count(t.tones.tones.begin(), t.tones.tones.end(), kErrorClickTone), c.clicks);
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  }
}

// A row that would begin "Delete" is refused as typed; the refusal ends
// the paste, and the company is offered again as pasted.
TEST(AddItem, APastedRowThatReadsAsDeletedIsRefusedAndEndsThePaste) {
  TestApp t;
  OpenFirstAdd(t);
  t.term.Paste("Dele\tte Corp\tBase\t1\r");
  t.term.Press(key::Char('x'));  // taken by the refusal's "Press any key..."
  t.Run();
  EXPECT_EQ(std::count(t.tones.tones.begin(), t.tones.tones.end(), kErrorBuzzTones.front()), 1);
  EXPECT_EQ(t.Row(5, 17, 38), Pad("te Corp", 22));
  EXPECT_EQ(t.Bg(5, 17), kLightGray);
  EXPECT_EQ(t.Row(6, 17, 20), "    ");  // Type Set: not reached
  EXPECT_FALSE(t.dir.Exists("Stackard.Dat") && !t.DataFile().empty());
}

TEST(AddItem, EscInTheFifthFieldWritesNothingAndKeepsTheConfirmedTexts) {
  TestApp t;
  OpenFirstAdd(t);
  TypeCard(t, kCard);
  t.term.Press(key::kEnter);
  TypeCard(t, {"1990", "Fleer", "Update", "U-12"});
  t.term.Type("5").Press(key::kEsc);
  t.Run();
  std::vector<std::string> first = kCard;
  first.erase(first.begin() + 4);
  const std::string one = RecordBytes(first, 2);
  EXPECT_EQ(t.DataFile(), one);
  EXPECT_EQ(t.app().file.RecordCount(), 1);
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Bg(10, 30), kLightGray);
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_FALSE(t.screen().CursorVisible());

  // The next visit offers the new texts for rows 1 to 4 and the older ones after.
  TestApp u;
  OpenFirstAdd(u);
  TypeCard(u, kCard);
  u.term.Press(key::kEnter);
  TypeCard(u, {"1990", "Fleer", "Update", "U-12"});
  u.term.Type("5").Press(key::kEsc);
  u.term.Press(key::kEnter);
  Enters(u, kFieldCount);
  u.Run();
  std::vector<std::string> mixed = first;
  mixed[0] = "1990";
  mixed[1] = "Fleer";
  mixed[2] = "Update";
  mixed[3] = "U-12";
  EXPECT_EQ(u.DataFile(), one + RecordBytes(mixed, 2));
}

TEST(AddItem, ShiftedEscIsNoEventAndTheFormGoesOn) {
  TestApp t;
  OpenFirstAdd(t);
  t.term.Type("19").Press(CharKey(27, kModShift)).Type("89").Press(key::kEnter);
  t.Run();
  EXPECT_EQ(t.Row(4, 17, 20), "1989");
  EXPECT_EQ(t.Row(1, 28, 51), "Add an Item to Inventory");
  EXPECT_EQ(t.screen().CursorRow(), 5);
}

TEST(AddItem, HelpOpensAtTheFieldsLineAndTheFormGoesOn) {
  {
    TestApp t;
    t.WriteNumberedHelp();
    OpenFirstAdd(t);
    Enters(t, 2);
    t.term.Press(key::kF1);
    t.Run();
    EXPECT_EQ(t.Row(6, 12, 69), NumberedLine(FieldOf(Field::kTypeSet).help_line));
  }
  {
    TestApp t;
    t.WriteNumberedHelp();
    OpenFirstAdd(t);
    Enters(t, 2);
    t.term.Type("Ro").Press(key::kF1).Press(key::kEsc).Type("x");
    t.Run();
    EXPECT_EQ(t.Row(6, 17, 19), "Rox");
    EXPECT_EQ(t.Bg(6, 17), kLightGray);
    EXPECT_EQ(t.Row(25, 2, 47), "e.g.:  Standard Issue, MVPs, Team Trades, etc.");
    EXPECT_TRUE(t.screen().CursorVisible());
    EXPECT_EQ(t.screen().CursorCol(), 20);
    EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kArmed);
  }
  {
    // Esc after the help screen still abandons the form.
    TestApp t;
    t.WriteNumberedHelp();
    OpenFirstAdd(t);
    Enters(t, 2);
    t.term.Press(key::kF1).Press(key::kEsc).Press(key::kEsc);
    t.Run();
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
    EXPECT_EQ(t.DataFile(), "");
  }
}

TEST(AddItem, BoxedRowsAreTypedInsideTheirBoxes) {
  TestApp t;
  OpenFirstAdd(t);
  Enters(t, RowsBefore(Field::kKeyPhrases));
  t.term.Type("Rookie").Press(key::kEnter);
  t.Run();
  EXPECT_EQ(t.Row(16, 4, 77), Pad("Rookie", 74));
  EXPECT_EQ(t.Fg(16, 4), kLightMagenta);
  EXPECT_EQ(t.Fg(16, 77), kLightMagenta);
  EXPECT_EQ(t.screen().At(16, 79).ch, 186);
  EXPECT_EQ(t.Row(21, 4, 77), std::string(74, ' '));
  EXPECT_EQ(t.Bg(21, 4), kLightGray);
  EXPECT_EQ(t.Bg(21, 77), kLightGray);
  EXPECT_EQ(t.screen().CursorRow(), 21);
  EXPECT_EQ(t.screen().CursorCol(), 4);
  EXPECT_EQ(t.Row(25, 2, 27), "Enter any comments here...");
}

}  // namespace
}  // namespace stackard::testing
