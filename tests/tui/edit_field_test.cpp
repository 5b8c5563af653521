#include "tui/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bare_ui.h"
#include "support/test_helpers.h"

namespace stackard::testing {
namespace {

// Away from the screen's edge, so that there are cells on both sides of the field to check for
// spilling.
constexpr int kRow = 5, kCol = 10;

struct EditCase {
  const char* name;
  std::string text;
  // In cells, and also the most characters the field holds. The result must not be longer: the
  // test subtracts its size from the width in unsigned arithmetic to get the padding.
  int width;
  std::vector<RawKey> keys;  // Enter is pressed after these
  std::string result;
  // It may stand one past the text while there is room: "abc" in 10 cells allows 4, but in 3 cells
  // it stops at 3.
  int cursor;        // cursor position in the field after Enter, from 1
  // Typing in the last cell of a field that is already full takes the character and still clicks:
  // "abc" in 3 cells, Right twice, then d and e, gives "abe" and two clicks. The character that
  // first fills the field is silent.
  int error_clicks;  // ErrorClick tones sounded
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure instead of
// dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

const RawKey kX = key::Char('x'), kY = key::Char('y');
// Code page 437 numbers: 130 is the \x82 and 164 the \xA4 in the expected results.
const RawKey kEAcute = CharKey(130), kNTilde = CharKey(164);

const std::vector<EditCase> kCases = {
    {"EmptyEnterAtOnce", "", 5, {}, "", 1, 0},
    {"TypingAtOnceReplacesAll", "Topps", 22, {key::Char('F')}, "F", 2, 0},
    {"RightThenTypeOverwrites", "Topps", 22, {key::kRight, kX}, "Txpps", 3, 0},
    {"HomeThenTypeStillDiscards", "Topps", 22, {key::kRight, kX, key::kHome, kY}, "y", 2, 0},
    {"DelKeepsReplaceAll", "abc", 10, {key::kDel, kX}, "x", 2, 0},
    {"FullFieldLastCellReplaces",
     "abc",
     3,
     {key::kRight, key::kRight, key::Char('d')},
     "abd",
     3,
     1},
    {"FullFieldLastCellTwice",
     "abc",
     3,
     {key::kRight, key::kRight, key::Char('d'), key::Char('e')},
     "abe",
     3,
     2},
    {"InsertLastCharFallsOff",
     "",
     3,
     {key::Char('a'), key::Char('b'), key::Char('c'), key::kHome, key::kIns, kX},
     "xab",
     2,
     0},
    {"TypingToFullKeepsCursorInLastCell",
     "",
     3,
     {key::Char('a'), key::Char('b'), key::Char('c')},
     "abc",
     3,
     0},
    {"InsertInMiddle",
     "",
     10,
     {key::Char('a'), key::Char('c'), key::kLeft, key::kIns, key::Char('b')},
     "abc",
     3,
     0},
    {"EndMovesAfterText", "abc", 10, {key::kRight, key::kEnd}, "abc", 4, 0},
    {"EndAfterTextRefuses", "abc", 10, {key::kRight, key::kEnd, key::kEnd}, "abc", 4, 1},
    {"EndOnLastCharRefuses", "abc", 10, {key::kRight, key::kRight, key::kEnd}, "abc", 3, 1},
    {"EndInFullFieldStopsOnLastCell", "abc", 3, {key::kEnd}, "abc", 3, 0},
    {"EndOnEmptyRefuses", "", 5, {key::kEnd}, "", 1, 1},
    {"BackspaceAfterLastRemovesIt",
     "abc",
     10,
     {key::kRight, key::kEnd, key::kBackspace},
     "ab",
     3,
     0},
    {"DelAfterLastIsSilent", "abc", 10, {key::kRight, key::kEnd, key::kDel}, "abc", 4, 0},
    {"DelUnderCursor", "abc", 10, {key::kRight, key::kDel}, "ac", 2, 0},
    {"BackspaceInFirstCellRefuses", "abc", 10, {key::kBackspace}, "abc", 1, 1},
    {"BackspaceOnEmptyRefuses", "", 10, {key::kBackspace}, "", 1, 1},
    {"LeftAndHomeInFirstCellRefuse", "abc", 10, {key::kLeft, key::kHome}, "abc", 1, 2},
    {"RightStopsAfterText", "ab", 10, {key::kRight, key::kRight, key::kRight}, "ab", 3, 1},
    {"RightStopsAtLastCell", "abc", 3, {key::kRight, key::kRight, key::kRight}, "abc", 3, 1},
    {"UnlistedKeysDoNothingSilently",
     "abc",
     10,
     {CharKey(9), key::kEsc, CharKey(127), CharKey(1), key::kUp, key::kDown, key::kPgUp, key::kPgDn,
      key::kF2, key::kF10},
     "abc",
     1,
     0},
    {"EveryPrintableIsTaken", "", 5, {key::Char(' '), key::Char('~'), key::Char('<')}, " ~<", 4, 0},
    // Names as collectors type them: every code page 437 character is
    // taken, what that code page lacks is refused with a click.
    {"Accents", "", 10, {key::Char('R'), kEAcute, key::Char('n'), kEAcute}, "R\x82n\x82", 5, 0},
    {"PoundAndHalf",
     "",
     10,
     {CharKey(156), key::Char('1'), CharKey(171)},
     "\x9C"
     "1\xAB",
     4,
     0},
    {"EveryByte128To254", "", 3, {CharKey(128), CharKey(200), CharKey(254)}, "\x80\xC8\xFE", 3, 0},
    {"AccentInserted",
     "Pea",
     10,
     {key::kRight, key::kRight, key::kIns, kNTilde},
     "Pe\xA4"
     "a",
     4,
     0},
    {"AccentOverwritesAndReplacesAll", "Munoz", 10, {kNTilde}, "\xA4", 2, 0},
    {"AccentInLastCellOfAFullField", "ab", 2, {key::kRight, kEAcute}, "a\x82", 2, 1},
    {"ForeignRefused", "ab", 10, {key::kEnd, kForeignChar}, "ab", 3, 1},
    // A refused character is no typing: the old contents stay.
    {"ForeignKeepsReplaceAllOff", "Topps", 10, {kForeignChar}, "Topps", 1, 1},
    {"NoBreakSpaceRefused", "", 10, {CharKey(255), key::Char('a')}, "a", 2, 1},
    // A key held with Ctrl or Alt is another key of the PC's, none of the
    // editor's: it types, moves and refuses nothing. Shift with a cursor
    // key is that key.
    {"AltWithAForeignOneDoesNothing", "", 10, {kForeignChar.With(kModAlt)}, "", 1, 0},
    {"AltWithALetterTypesNothing", "", 10, {key::Char('a').With(kModAlt), kX}, "x", 2, 0},
    {"AltWithALetterKeepsTheOldText", "Topps", 10, {key::Char('a').With(kModAlt)}, "Topps", 1, 0},
    {"AltBackspaceDeletesNothing",
     "ab",
     10,
     {key::kEnd, key::kBackspace.With(kModAlt)},
     "ab",
     3,
     0},
    {"CtrlRightAndCtrlEndDoNotMove",
     "abc",
     10,
     {key::kRight.With(kModCtrl), key::kEnd.With(kModCtrl), kX},
     "x",
     2,
     0},
    {"AltDelDeletesNothing", "abc", 10, {key::kDel.With(kModAlt)}, "abc", 1, 0},
    {"AltEnterDoesNotEnd", "", 10, {key::kEnter.With(kModAlt), kX}, "x", 2, 0},
    {"ShiftRightAndShiftEndMove",
     "abc",
     10,
     {key::kRight.With(kModShift), key::kEnd.With(kModShift), kX},
     "abcx",
     5,
     0},
};

class EditFieldTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTable, GivesTextCursorAndTones) {
  const EditCase& c = GetParam();
  BareUi b;
  for (const RawKey& k : c.keys) b.term.Press(k);
  b.term.Press(key::kEnter);
  std::string text = c.text;
  EditField(b.ui, kRow, kCol, c.width, text);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(b.screen().CursorRow(), kRow);
  EXPECT_EQ(b.screen().CursorCol(), kCol + c.cursor - 1);
  EXPECT_EQ(b.CountTones(kErrorClickTone), c.error_clicks);
  // The editor reads raw keys: no key click, and nothing but refusals sounds.
  EXPECT_EQ(static_cast<int>(b.tones.tones.size()), c.error_clicks);
  // The field shows the final text padded to its width, in its colours.
  std::string shown =
      c.result + std::string(static_cast<std::size_t>(c.width) - c.result.size(), ' ');
  EXPECT_EQ(b.Row(kRow, kCol, kCol + c.width - 1), shown);
  for (int col = kCol; col < kCol + c.width; ++col) {
    EXPECT_EQ(b.Fg(kRow, col), kBlack);
    EXPECT_EQ(b.Bg(kRow, col), kLightGray);
  }
  EXPECT_TRUE(b.term.Empty());
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EditFieldTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A paste is typed at the cursor up to the field's width: what does not
// fit and what code page 437 lacks (0) are dropped, with one click for the
// whole paste. A tab or a line end ends the field as Enter does; alone,
// the field drops what follows (with the click).
struct PasteCase {
  const char* name;
  std::string text;
  int width;
  std::vector<RawKey> keys;  // before the paste
  std::string paste;
  bool ends;  // the paste ends the field; else Enter follows it
  std::string result;
  int cursor;
  int error_clicks;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<PasteCase> kPasteCases = {
    {"LongerThanTheField",
     "Upper Deck",
     22,
     {},
     "Upper Deck Company Incorporated",
     false,
     "Upper Deck Company Inc",
     22,
     1},
    {"ExactlyFillsTheField", "", 5, {}, "abcde", false, "abcde", 5, 0},
    {"ReplacesAllInTheFirstCell", "Topps", 10, {}, "Fleer", false, "Fleer", 6, 0},
    {"AppendsAtTheEnd", "Top", 10, {key::kEnd}, "ps", false, "Topps", 6, 0},
    {"OverwritesInTheMiddle", "Topps", 10, {key::kRight, key::kRight}, "XY", false, "ToXYs", 5, 0},
    {"OverwritesUpToTheLastCell",
     "Topps",
     5,
     {key::kRight, key::kRight},
     "XYZW",
     false,
     "ToXYZ",
     5,
     1},
    {"InsertsInTheMiddle", "Topps", 7, {key::kRight, key::kIns}, "XYZ", false, "TXYZopp", 5, 0},
    {"InsertsUpToTheLastCell", "", 3, {key::kIns}, "abcd", false, "abc", 3, 1},
    {"OnTheLastCellOfAFullFieldOneGoesIn",
     "abc",
     3,
     {key::kRight, key::kRight},
     "de",
     false,
     "abd",
     3,
     1},
    {"ForeignDroppedWithOneClick", "", 10, {}, std::string("a\0b\0c", 5), false, "abc", 4, 1},
    {"ForeignAndTooLongOneClick", "", 2, {}, std::string("a\0bcd", 5), false, "ab", 2, 1},
    {"AccentsTaken", "", 10, {}, "Mu\xa4oz", false, "Mu\xa4oz", 6, 0},
    {"EmptyPasteChangesNothing", "Topps", 10, {}, "", false, "Topps", 1, 0},
    {"LineEndEndsTheField", "", 10, {}, "1989\r", true, "1989", 5, 0},
    {"TabEndsTheFieldAndTheRestIsDropped", "", 10, {}, "1989\tTopps\r", true, "1989", 5, 1},
    {"EmptyCellEndsTheFieldAsItIs", "Topps", 10, {}, "\tFleer", true, "Topps", 1, 1},
};

class EditFieldPastes : public ::testing::TestWithParam<PasteCase> {};

TEST_P(EditFieldPastes, TypesThePasteUpToTheWidth) {
  const PasteCase& c = GetParam();
  BareUi b;
  for (const RawKey& k : c.keys) b.term.Press(k);
  b.term.Paste(c.paste);
  if (!c.ends) b.term.Press(key::kEnter);
  std::string text = c.text;
  EditField(b.ui, kRow, kCol, c.width, text);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(b.screen().CursorCol(), kCol + c.cursor - 1);
  EXPECT_EQ(b.CountTones(kErrorClickTone), c.error_clicks);
  EXPECT_EQ(static_cast<int>(b.tones.tones.size()), c.error_clicks);
  EXPECT_EQ(b.Row(kRow, kCol, kCol + c.width - 1),
            Pad(c.result, static_cast<std::size_t>(c.width)));
  EXPECT_TRUE(b.term.Empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFieldPastes, ::testing::ValuesIn(kPasteCases),
                         [](const auto& p) { return std::string(p.param.name); });

// With a carry, as the forms have: each cell after a tab or a line end
// goes to the next field as its new value, an empty one empty; one click
// for the whole paste, whatever each field dropped.
TEST(EditField, APastedRowGoesIntoTheNextFieldsThroughTheCarry) {
  BareUi b;
  b.term.Paste("1989\tUpper Deck Company Incorporated\t\t#7\r");
  PasteCarry carry;
  std::string year = "1990", company = "Topps", set = "Base", number = "12";
  EditField(b.ui, kRow, kCol, 4, year, &carry);
  EditField(b.ui, kRow, kCol, 22, company, &carry);
  EditField(b.ui, kRow, kCol, 10, set, &carry);
  EditField(b.ui, kRow, kCol, 1, number, &carry);
  EXPECT_EQ(year, "1989");
  EXPECT_EQ(company, "Upper Deck Company Inc");
  EXPECT_EQ(set, "");
  EXPECT_EQ(number, "#");
  EXPECT_TRUE(carry.rest.empty());
  EXPECT_EQ(b.CountTones(kErrorClickTone), 1);
  DropPasteRest(b.ui, carry);
  EXPECT_EQ(b.CountTones(kErrorClickTone), 1);
  EXPECT_TRUE(b.term.Empty());

  // The last cell without a line end waits for Enter; a rest with no field
  // left for it is dropped with the paste's click.
  BareUi c;
  c.term.Paste("ab\tcd").Press(key::Char('e')).Press(key::kEnter).Paste("x\ty");
  std::string first, second = "old";
  EditField(c.ui, kRow, kCol, 5, first, &carry);
  EditField(c.ui, kRow, kCol, 5, second, &carry);
  EXPECT_EQ(first, "ab");
  EXPECT_EQ(second, "cde");
  EXPECT_EQ(c.CountTones(kErrorClickTone), 0);
  std::string third;
  EditField(c.ui, kRow, kCol, 5, third, &carry);
  EXPECT_EQ(third, "x");
  EXPECT_EQ(carry.rest, "y");
  DropPasteRest(c.ui, carry);
  EXPECT_EQ(c.CountTones(kErrorClickTone), 1);
  EXPECT_TRUE(carry.rest.empty());
}

// A paste is text sent on purpose: typed ahead of the field, it is kept.
TEST(EditField, APasteTypedBeforeTheFieldIsKept) {
  BareUi b;
  b.term.Ahead(key::Char('q')).AheadPaste("Fleer").Ahead(key::Char('q'));
  b.term.Press(key::kEnter);
  std::string text = "Topps";
  EditField(b.ui, kRow, kCol, 10, text);
  EXPECT_EQ(text, "Fleer");
  EXPECT_TRUE(b.term.Empty());
}

TEST(EditField, EntryDrawsBarWithCursorInFirstCell) {
  BareUi b;
  b.screen().Print(kRow, 1, std::string(80, '#'), 7, 0);
  std::string text = "Topps";
  // No key: the run ends in the first wait, with the field as drawn at entry.
  EXPECT_THROW(EditField(b.ui, kRow, kCol, 22, text), InputClosed);
  EXPECT_EQ(b.Row(kRow, kCol, kCol + 21), "Topps" + std::string(17, ' '));
  EXPECT_EQ(b.Bg(kRow, kCol + 21), kLightGray);
  EXPECT_EQ(b.Row(kRow, kCol - 1, kCol - 1), "#");
  EXPECT_EQ(b.Row(kRow, kCol + 22, kCol + 22), "#");
  EXPECT_TRUE(b.screen().CursorVisible());
  EXPECT_EQ(b.screen().CursorCol(), kCol);
  EXPECT_EQ(b.screen().Shape(), CursorShape::kUnderline);
}

TEST(EditField, DeletedCharactersLeaveNoTrace) {
  BareUi b;
  b.term.Press(key::kDel).Press(key::kDel).Press(key::kEnter);
  std::string text = "abcdef";
  EditField(b.ui, kRow, kCol, 6, text);
  EXPECT_EQ(text, "cdef");
  EXPECT_EQ(b.Row(kRow, kCol, kCol + 5), "cdef  ");
}

TEST(EditField, InsertModeShowsHalfBlockCursor) {
  BareUi b;
  b.term.Press(key::kIns);
  std::string text = "abc";
  EXPECT_THROW(EditField(b.ui, kRow, kCol, 10, text), InputClosed);
  EXPECT_EQ(b.screen().Shape(), CursorShape::kHalfBlock);
  EXPECT_TRUE(b.screen().CursorVisible());
}

TEST(EditField, InsTwiceIsOverwriteAgain) {
  BareUi b;
  b.term.Press(key::kIns).Press(key::kIns);
  std::string text = "abc";
  EXPECT_THROW(EditField(b.ui, kRow, kCol, 10, text), InputClosed);
  EXPECT_EQ(b.screen().Shape(), CursorShape::kUnderline);
}

TEST(EditField, AfterEnterCursorIsHiddenUnderlineAndColourStaysField) {
  BareUi b;
  b.term.Press(key::kIns).Press(key::Char('z')).Press(key::kEnter);
  std::string text;
  EditField(b.ui, kRow, kCol, 10, text);
  EXPECT_EQ(text, "z");
  EXPECT_FALSE(b.screen().CursorVisible());
  EXPECT_EQ(b.screen().Shape(), CursorShape::kUnderline);
  EXPECT_EQ(b.screen().Foreground(), kBlack);
  EXPECT_EQ(b.screen().Background(), kLightGray);
}

TEST(EditField, InsertModeStartsOffAtEveryCall) {
  BareUi b;
  b.term.Press(key::kIns).Press(key::kEnter);
  std::string text = "abc";
  EditField(b.ui, kRow, kCol, 10, text);
  // Second call: Right then x overwrites, so insert mode did not survive.
  b.term.Press(key::kRight).Press(key::Char('x')).Press(key::kEnter);
  EditField(b.ui, kRow, kCol, 10, text);
  EXPECT_EQ(text, "axc");
}

TEST(EditField, KeysTypedBeforeTheFieldAreDiscarded) {
  BareUi b;
  b.term.Ahead(key::Char('q')).Ahead(key::kEnter);
  b.term.Press(key::Char('k')).Press(key::kEnter);
  std::string text = "abc";
  EditField(b.ui, kRow, kCol, 10, text);
  EXPECT_EQ(text, "k");
  EXPECT_TRUE(b.term.Empty());
}

TEST(EditField, TextComesBackUntrimmedAndInItsCase) {
  BareUi b;
  b.term.Type(" Ab ").Press(key::kEnter);
  std::string text;
  EditField(b.ui, kRow, kCol, 10, text);
  EXPECT_EQ(text, " Ab ");
}

}  // namespace
}  // namespace stackard::testing
