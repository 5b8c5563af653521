/*
 * Checks the editing of one field of the card on screen by calling ModifyItem with scripted keys.
 * The run has two stages: a menu in which a highlight moves over the field labels, then an input
 * bar on the message line that offers the stored text. Enter leads from the first to the second
 * and then stores the field, so most scripts hold two Enters. The tests compare the file's bytes
 * with a copy taken before the run, and check the listing's modified flag and the remembered
 * field. A script that ends early throws InputClosed and leaves the screen as it was at that
 * moment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/modify_item.h"
#include "form/entry_form.h"
#include "support/direct_ui.h"
#include "support/golden.h"

namespace stackard::testing {
namespace {

// Three cards, with the listing in reverse file order: entry 1 is record 3, the one with the
// negative quantity, and entry 2 is record 2, Smith. The position starts at 2, and tests that need
// the quantity of -3 set it to 1.
struct ModifyScreen : DirectUi {
  ModifyScreen() {
    CardValues minus;
    minus.player = "Minus, Three";
    minus.quantity = -3;
    WriteCards({Named("Aaron, Hank"), Named("Smith, John"), MakeCard(minus)});
    before = DataFile();
  }
  NextScreen Run() { return ModifyItem(ui, file, listing, field); }
  CardRecord Stored(int n) { return file.Load(n); }

  Listing listing = ListingOf({3, 2, 1}, 2);  // record 2 on screen
  // Handed to ModifyItem, which updates it as the highlight moves. It counts from 1; 0 means that
  // no field was chosen yet, and the menu then starts on the first.
  int field = 0;
  std::string before;
};

// k counts from 1, as the field number does. A k of 0 would turn into a huge index, so callers
// must pass 1 to kFieldCount.
int LabelRow(int k) {
  return kFormLayout[static_cast<std::size_t>(k - 1)].row;
}

TEST(Modify, ShowsTheHintAndMovesTheHighlightWithWrap) {
  struct Case {
    int start;
    std::vector<RawKey> keys;
    int highlighted;
  };
  // Up from the first row wraps to 10 and Down from 10 wraps to 1. Space moves like Down: 1, 2, 3.
  // In the last case Up goes from 4 to 3, and the letter and Left change nothing.
  const Case cases[] = {
      {0, {}, 1},
      {0, {key::kUp}, 10},
      {10, {key::kDown}, 1},
      {1, {key::kSpace, key::kSpace}, 3},
      {4, {key::kUp, key::Char('x'), key::kLeft}, 3},
  };
  for (const Case& c : cases) {
    ModifyScreen m;
    m.field = c.start;
    for (RawKey k : c.keys) m.term.Press(k);
    EXPECT_THROW(m.Run(), InputClosed);
    EXPECT_EQ(m.field, c.highlighted) << c.start;
    // Checks every label, so a highlight left behind on an earlier row fails as well.
    for (int k = 1; k <= kFieldCount; ++k) {
      bool on = k == c.highlighted;
      EXPECT_EQ(m.Fg(LabelRow(k), 2), on ? 0 : 6) << k;
      EXPECT_EQ(m.Bg(LabelRow(k), 2), on ? 7 : 0) << k;
    }
    EXPECT_EQ(m.ui.help_topic_line,
              kFormLayout[static_cast<std::size_t>(c.highlighted - 1)].help_line);
  }
  // The hint with its ENTER and Esc keys, the first row highlighted.
  ModifyScreen m;
  EXPECT_THROW(m.Run(), InputClosed);
  EXPECT_SCREEN(m.screen(), "modify_choosing_the_row");
}

TEST(Modify, EscCancelsWithTheFileAndListingUntouched) {
  ModifyScreen m;
  m.field = 6;
  m.term.Press(key::kDown).Press(key::kEsc);
  EXPECT_EQ(m.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(m.field, 7);  // remembered for the next F4
  EXPECT_EQ(m.DataFile(), m.before);
  EXPECT_FALSE(m.listing.modified);
  EXPECT_EQ(m.Row(25, 2, 79), std::string(78, ' '));
  EXPECT_EQ(m.Fg(LabelRow(7), 2), kBrown);
  EXPECT_EQ(m.Bg(LabelRow(7), 2), kBlack);
}

TEST(Modify, OffersTheStoredTextOnTheMessageLine) {
  ModifyScreen m;
  m.field = 6;
  m.term.Press(key::kEnter);
  EXPECT_THROW(m.Run(), InputClosed);
  EXPECT_EQ(m.Row(23, 2, 79), "Enter the modified data below--" + std::string(47, ' '));
  EXPECT_EQ(m.Fg(23, 2), kLightRed);
  // The bar is 30 columns wide, 4 to 33: 11 characters of the name and 19 blanks. Column 34 must
  // already be black.
  EXPECT_EQ(m.Row(25, 4, 33), "Smith, John" + std::string(19, ' '));
  EXPECT_EQ(m.Bg(25, 4), kLightGray);
  EXPECT_EQ(m.Bg(25, 33), kLightGray);
  EXPECT_EQ(m.Bg(25, 34), kBlack);
  EXPECT_EQ(m.Bg(LabelRow(6), 2), kLightGray);  // the chosen label stays highlighted
  EXPECT_EQ(m.ui.help_topic_line, FieldOf(Field::kPlayerName).help_line);

  ModifyScreen q;
  q.listing.pos = 1;  // record 3, quantity -3
  q.field = 5;
  q.term.Press(key::kEnter);
  EXPECT_THROW(q.Run(), InputClosed);
  EXPECT_EQ(q.Row(25, 4, 8), "-3   ");
}

TEST(Modify, WritesTheChangedFieldInPlaceAndFlagsTheListing) {
  ModifyScreen m;
  m.field = 6;
  m.term.Press(key::kEnter).Type("Jones, Al").Press(key::kEnter);
  EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser);
  EXPECT_TRUE(m.listing.modified);
  EXPECT_EQ(m.listing.pos, 2);
  // The stored card came from the same helper with another name, so a fresh card with the new name
  // equals the whole expected record.
  CardRecord want = Named("Jones, Al");
  std::string expected = m.before;
  // Records are 300 bytes long, so record 2 starts at byte 300. Comparing the whole file also
  // shows that records 1 and 3 were not touched.
  expected.replace(300, 300, want.Whole());
  EXPECT_EQ(m.DataFile(), expected);
}

// One field is edited: a paste ends at its first tab or line end, which
// confirms the field as Enter does; the cells after it are dropped with a
// click. A paste in the menu of the fields chooses nothing.
TEST(Modify, APasteEndsAtItsFirstTabOrLineEnd) {
  struct Case {
    const char* name;
    std::string paste;
    int clicks;
  };
  for (const Case& c : {Case{"a name and a line end", "Jones, Al\r", 0},
                        Case{"a row's cells", "Jones, Al\tBraves\tRF\r", 1}}) {
    SCOPED_TRACE(c.name);
    ModifyScreen m;
    m.field = 6;
    // The first paste arrives in the menu, where its line end must not count as Enter; the real
    // Enter after it opens the field.
    m.term.Paste("y\r").Press(key::kEnter).Paste(c.paste);
    EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser);
    std::string expected = m.before;
    expected.replace(300, 300, Named("Jones, Al").Whole());
    EXPECT_EQ(m.DataFile(), expected);
    // The second paste has two cells after the tab, yet it gives one click: the click is for the
    // dropped rest, not for each cell.
    EXPECT_EQ(std::count(m.tones.tones.begin(), m.tones.tones.end(), Tone{400, 6}), c.clicks);
    EXPECT_TRUE(m.term.Empty());
  }
}

TEST(Modify, EnterOnTheUnchangedTextRewritesTheSameCardAndFlagsTheListing) {
  ModifyScreen m;
  m.field = 3;
  m.term.Press(key::kEnter).Press(key::kEnter);
  EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser);
  // The flag tells that an edit was confirmed, not that bytes differ: here the file is the same
  // and the flag is set.
  EXPECT_EQ(m.DataFile(), m.before);
  EXPECT_TRUE(m.listing.modified);
}

TEST(Modify, EscWhileTypingDoesNotEndTheEditing) {
  ModifyScreen m;
  m.field = 6;
  m.term.Press(key::kEnter).Press(key::kEsc);
  EXPECT_THROW(m.Run(), InputClosed);
  EXPECT_EQ(m.DataFile(), m.before);
  EXPECT_FALSE(m.listing.modified);
}

TEST(Modify, EmptyOrBlankTextsStoreNotAvailable) {
  struct Case {
    int field;
    std::vector<RawKey> typed;
  };
  const Case cases[] = {
      {7, {key::Char('x'), key::kBackspace}},  // erased completely
      {7, {key::kSpace}},
      {2, {key::kSpace, key::kSpace}},
  };
  for (const Case& c : cases) {
    ModifyScreen m;
    m.field = c.field;
    m.term.Press(key::kEnter);
    for (RawKey k : c.typed) m.term.Press(k);
    m.term.Press(key::kEnter);
    EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser);
    Field f = kFormLayout[static_cast<std::size_t>(c.field - 1)].field;
    std::string want =
        "n/a" + std::string(static_cast<std::size_t>(RecordSpanOf(f).width) - 3, ' ');
    EXPECT_EQ(m.Stored(2).Text(f), want) << c.field;
  }
}

TEST(Modify, QuantityStoresItsValueAndOneForNothing) {
  struct Case {
    const char* typed;
    int stored;
  };
  const Case cases[] = {{"", 1}, {"0", 1}, {"abc", 1}, {"12", 12}, {"-3", -3}};
  for (const Case& c : cases) {
    ModifyScreen m;
    m.field = 5;
    m.term.Press(key::kEnter);
    // Typing nothing would leave the offered quantity in place. Typing one character replaces it,
    // and Backspace then empties the field.
    if (*c.typed == 0) m.term.Press(key::Char('x')).Press(key::kBackspace);
    m.term.Type(c.typed).Press(key::kEnter);
    EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser);
    EXPECT_EQ(m.Stored(2).Quantity(), c.stored) << c.typed;
    std::string rest = m.DataFile();
    std::string old = m.before;
    // The quantity takes 2 bytes at offset 57 of the record, bytes 357 and 358 of the file.
    // Cutting them out of both copies lets the rest be compared exactly.
    rest.erase(300 + 57, 2);
    old.erase(300 + 57, 2);
    EXPECT_EQ(rest, old) << "only the quantity changes";
  }
}

// The form's four cells hold -999 to 9999; a file may hold any 16-bit
// quantity. One wider is not offered, never drawn past the field nor kept
// as text the field does not show, and stays as stored until a new one is
// typed.
TEST(Modify, AQuantityWiderThanTheFieldStaysUntilANewOneIsTyped) {
  struct Case {
    int stored;
    const char* typed;
    std::string shown;  // columns 4 to 9 once typed
    int after;
  };
  // 10000 and -1000 need five characters and are not offered, while 9999 and -999 just fit into
  // four. An empty bar confirmed with Enter keeps the wide quantity; it does not become 1 as an
  // erased one does.
  const Case cases[] = {
      {-32768, "", "      ", -32768}, {32767, "", "      ", 32767}, {10000, "", "      ", 10000},
      {-1000, "", "      ", -1000},   {-32768, "12", "12    ", 12}, {9999, "", "9999  ", 9999},
      {-999, "", "-999  ", -999},
  };
  for (const Case& c : cases) {
    ModifyScreen m;
    CardRecord card = m.Stored(2);
    card.SetQuantity(static_cast<std::int16_t>(c.stored));
    // Written straight to the file, since four cells cannot take such a value from the keyboard.
    m.file.Write(2, card);
    m.field = 5;
    m.term.Press(key::kEnter).Type(c.typed).Press(key::kEnter);
    EXPECT_EQ(m.Run(), NextScreen::kRedrawBrowser) << c.stored;
    EXPECT_EQ(m.Row(25, 4, 9), c.shown) << c.stored;
    EXPECT_EQ(m.Bg(25, 8), kBlack) << c.stored << ": nothing past the field";
    EXPECT_EQ(m.Stored(2).Quantity(), c.after) << c.stored;
  }
  ModifyScreen m;
  CardRecord card = m.Stored(2);
  card.SetQuantity(-32768);
  m.file.Write(2, card);
  m.field = 5;
  m.term.Press(key::kEnter);
  // Stops before anything is typed, so the screen shows how the field looks when its stored
  // quantity is not offered.
  EXPECT_THROW(m.Run(), InputClosed);
  EXPECT_SCREEN(m.screen(), "modify_quantity_wider_than_its_field");
}

}  // namespace
}  // namespace stackard::testing
