/*
 * Runs the drawing calls, sounds, key readers and key traps against a BareUi, then reads the
 * outcome back from its screen cells, its list of tones and the keys left in its terminal. Input
 * is queued before the call under test: a key given with Ahead is there before the reader starts
 * and counts as typed too early, one given with Press answers the wait itself. The queue therefore
 * has to hold a key that ends the reader. The first test is of another kind: it draws nothing and
 * searches the program's own sources for colours and row numbers written out by hand. The last
 * group works on Events, a BareUi whose help and escape traps count their calls.
 */
#include "tui/primitives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/cp437_case.h"
#include "support/bare_ui.h"
#include "support/test_helpers.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

// The lines of the screens' sources (every folder of src/ but the PC's
// services, the primitives and the data store) that match `pattern`.
std::vector<std::string> ScreenLinesMatching(const std::regex& pattern) {
  // Each hit is told as "folder/file.cpp:12: text", with the top folder and the bare file name;
  // folders in between are left out.
  std::vector<std::string> found;
  const fs::path src = fs::path(STACKARD_SOURCE_DIR) / "src";
  // This outer pass takes just the first level of src/, so files lying directly in it are not
  // searched. A wrong source path makes the iterator throw, so the test fails instead of passing
  // on an empty list.
  for (const fs::directory_entry& dir : fs::directory_iterator(src)) {
    const std::string folder = dir.path().filename().string();
    // The folders are excluded by name: a new folder under src/ is searched from the day it
    // appears, and renaming one of these three brings its files into the search.
    if (!dir.is_directory() || folder == "platform" || folder == "tui" || folder == "store")
      continue;
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(dir.path())) {
      const std::string ext = f.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(f.path());
      int n = 0;
      // Lines are matched one by one, so a pattern has to fit within a single line; n is raised
      // before the match and so counts from 1.
      for (std::string line; std::getline(in, line);) {
        ++n;
        // A search, not a full match: a hit anywhere in the line counts, in a comment as well as
        // in code.
        if (std::regex_search(line, pattern))
          found.push_back(folder + "/" + f.path().filename().string() + ":" + std::to_string(n) +
                          ": " + line);
      }
    }
  }
  return found;
}

// A colour changes in tui/palette.h alone, the message line's and the note
// line's places in the primitives alone.
TEST(Screens, NameColoursByRoleAndTheMessageLineByItsCalls) {
  struct Case {
    const char* what;
    const char* pattern;
  };
  // The word breaks keep longer names that merely begin like a colour out of the first pattern.
  // The two row patterns look for an opening parenthesis, one plain word and then the number as
  // second argument, so PrintHint(ui, 25, 2, ...) is found by the third.
  for (const Case& c : {
           Case{"a colour by name",
                "\\bk(Black|Blue|Green|Cyan|Red|Magenta|Brown|LightGray|DarkGray|LightBlue|"
                "LightGreen|LightCyan|LightRed|LightMagenta|Yellow|White|Blink)\\b"},
           Case{"colours set on the screen itself",
                "\\b(SetColor|SetForeground|SetBackground|MakeAttr)\\("},
           Case{"the message line by its row number", "\\(\\s*\\w+\\s*,\\s*25\\s*,"},
           Case{"the note line by its row number", "\\(\\s*\\w+\\s*,\\s*23\\s*,"},
       }) {
    const std::vector<std::string> found = ScreenLinesMatching(std::regex(c.pattern));
    std::string lines;
    // The hits are gathered first so that one failure lists them together, each on a line of its
    // own.
    for (const std::string& l : found) lines += "\n  " + l;
    EXPECT_TRUE(found.empty()) << c.what << ":" << lines;
  }
}

TEST(DrawTitleBar, CentresTitleAndDrawsRules) {
  struct Case {
    const char* title;
    int col;
  };
  // The columns agree with (81 - length) / 2 in whole numbers: 9 letters give 72 / 2 = 36, 10 give
  // 71 / 2 = 35, 24 give 57 / 2 = 28. An odd length leaves one more blank on the left than on the
  // right.
  for (Case c :
       {Case{"Main Menu", 36}, Case{"Title Page", 35}, Case{"Add an Item to Inventory", 28}}) {
    SCOPED_TRACE(c.title);
    BareUi b;
    // Something in other colours to be wiped: the row loop below finds its text gone, and the
    // check of cell 10,10 its background.
    b.screen().Print(10, 10, "old text", 4, 3);
    DrawTitleBar(b.ui, c.title, Colours{11, 0});
    std::string title = c.title;
    EXPECT_EQ(b.Row(1, c.col, c.col + static_cast<int>(title.size()) - 1), title);
    EXPECT_EQ(b.Row(1, c.col - 1, c.col - 1), " ");
    EXPECT_EQ(b.Fg(1, c.col), kYellow);
    const std::string name = std::string("Stackard ") + kVersionText;
    EXPECT_EQ(b.Row(1, 2, 1 + static_cast<int>(name.size())), name);
    EXPECT_EQ(b.Fg(1, 2), kLightMagenta);
    // "Stackard " takes columns 2 to 10, so column 11 is the first character of the version, which
    // has a colour of its own.
    EXPECT_EQ(b.Fg(1, 11), kMagenta);
    EXPECT_EQ(b.Row(1, 72, 79), "03-05-90");
    EXPECT_EQ(b.Fg(1, 72), kMagenta);
    // The double rules are 78 cells long and leave columns 1 and 80 blank.
    for (int row : {2, 24}) {
      EXPECT_EQ(b.Row(row, 2, 79), std::string(78, '\xcd'));
      EXPECT_EQ(b.Row(row, 1, 1), " ");
      EXPECT_EQ(b.Row(row, 80, 80), " ");
      EXPECT_EQ(b.Fg(row, 2), kLightCyan);
    }
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(b.Row(row), std::string(80, ' '));
    EXPECT_EQ(b.Row(25), std::string(80, ' '));
    EXPECT_EQ(b.Bg(10, 10), kBlack);
    // The colours handed in stay set on the screen after the call, so what is printed next without
    // colours of its own takes them.
    EXPECT_EQ(b.screen().Foreground(), kLightCyan);
    EXPECT_EQ(b.screen().Background(), kBlack);
  }
}

TEST(DrawTitleBar, DateIsMonthDayYear) {
  BareUi b;
  // Day 31 cannot be taken for a month, which settles the order of the two, and 2007 shows that
  // the short year keeps its leading zero.
  b.clock.now = DateTime{2007, 12, 31};
  DrawTitleBar(b.ui, "X", Colours{5, 0});
  EXPECT_EQ(b.Row(1, 72, 79), "12-31-07");
}

TEST(DrawBox, FramesAndClearsInsideOnly) {
  // The corners are given as top row, left column, bottom row, right column. The inside is then
  // rows 7 to 15 and columns 29 to 51, which is 23 cells across.
  BareUi b;
  // Dots on blue over the whole screen make both faults visible: an inside cell left uncleared and
  // an outside cell touched.
  for (int r = 1; r <= 25; ++r) b.screen().Print(r, 1, std::string(80, '.'), 7, 1);
  DrawBox(b.ui, 6, 28, 16, 52, Colours{2, 0});
  // Codes 201, 187, 200 and 188 are the double-line corners of code page 437, 205 (\xcd) its
  // horizontal and 186 its vertical line.
  EXPECT_EQ(b.screen().At(6, 28).ch, 201);
  EXPECT_EQ(b.screen().At(6, 52).ch, 187);
  EXPECT_EQ(b.screen().At(16, 28).ch, 200);
  EXPECT_EQ(b.screen().At(16, 52).ch, 188);
  EXPECT_EQ(b.Row(6, 29, 51), std::string(23, '\xcd'));
  EXPECT_EQ(b.Row(16, 29, 51), std::string(23, '\xcd'));
  for (int r = 7; r <= 15; ++r) {
    EXPECT_EQ(b.screen().At(r, 28).ch, 186);
    EXPECT_EQ(b.screen().At(r, 52).ch, 186);
    EXPECT_EQ(b.Row(r, 29, 51), std::string(23, ' '));
    EXPECT_EQ(b.Bg(r, 40), kBlack);
    EXPECT_EQ(b.Fg(r, 28), kGreen);
  }
  // Nothing outside the frame changes.
  EXPECT_EQ(b.Row(5), std::string(80, '.'));
  EXPECT_EQ(b.Row(17), std::string(80, '.'));
  EXPECT_EQ(b.Row(10, 27, 27), ".");
  EXPECT_EQ(b.Row(10, 53, 53), ".");
  EXPECT_EQ(b.Bg(10, 27), kBlue);
  EXPECT_EQ(b.screen().Foreground(), kGreen);
  EXPECT_EQ(b.screen().Background(), kBlack);
}

TEST(ClearMessageLine, BlanksColumnsTwoToSeventyNineOnly) {
  BareUi b;
  b.screen().Print(25, 1, std::string(80, 'x'), 12, 4);
  // Neither colour is the one expected afterwards by chance: foreground 9 has to survive the call
  // while background 3 has to become 0.
  b.screen().SetColor(9, 3);
  ClearMessageLine(b.ui);
  EXPECT_EQ(b.Row(25), "x" + std::string(78, ' ') + "x");
  // The two end cells keep their red background as well as their x, so the call leaves their
  // colours alone too.
  EXPECT_EQ(b.Bg(25, 1), kRed);
  EXPECT_EQ(b.Bg(25, 80), kRed);
  EXPECT_EQ(b.Bg(25, 40), kBlack);
  EXPECT_EQ(b.screen().Foreground(), kLightBlue);  // foreground unchanged
  EXPECT_EQ(b.screen().Background(), kBlack);
}

// Row 23: a note replaces whatever the line held, from column 6 on, its
// "Note:" in yellow; the line's own calls leave the rest of the screen.
TEST(NoteLine, ANoteReplacesTheLineAndTheCallsKeepToRow23) {
  BareUi b;
  // The neighbouring rows are filled like row 23 so that the last check can tell a call that
  // strays up or down.
  for (int row : {22, 23, 24}) b.screen().Print(row, 1, std::string(80, 'x'), 12, 4);
  Note(b.ui, {{"short", Role::kNote}});
  // Counted out: x in column 1, "Note:" in 6 to 10, two blanks, "short" in 13 to 17, 62 blanks up
  // to column 79 and the old x in 80.
  EXPECT_EQ(b.Row(23), "x    Note:  short" + std::string(62, ' ') + "x");
  EXPECT_EQ(b.Fg(23, 6), kYellow);
  EXPECT_EQ(b.Fg(23, 13), kLightMagenta);
  EXPECT_EQ(b.Bg(23, 40), kBlack);
  EXPECT_EQ(b.Bg(23, 80), kRed);
  // Unlike Note, these two write over the line without clearing it. The hint fills columns 2 to 10
  // and so covers "Note:" exactly, while "short" stays in 13 and "typed" goes in at 30.
  NoteHint(b.ui, 2, " F1 ", " Help");
  NoteLine(b.ui, {{"typed", Role::kPrompt}}, 30);
  EXPECT_EQ(b.Row(23, 1, 40), "x F1  Help  short" + std::string(12, ' ') + "typed      ");
  EXPECT_EQ(b.Fg(23, 30), kLightRed);
  ClearNoteLine(b.ui);
  EXPECT_EQ(b.Row(23), "x" + std::string(78, ' ') + "x");
  for (int row : {22, 24}) EXPECT_EQ(b.Row(row), std::string(80, 'x')) << row;
}

TEST(PrintHint, KeyInBlackOnGreyLabelInBrown) {
  BareUi b;
  // Key and label are printed side by side with nothing put between them: the blank in column 6
  // belongs to the label and so has its black background.
  PrintHint(b.ui, 25, 2, " F1 ", " Help");
  EXPECT_EQ(b.Row(25, 2, 10), " F1  Help");
  EXPECT_EQ(b.Fg(25, 2), kBlack);
  EXPECT_EQ(b.Bg(25, 5), kLightGray);
  EXPECT_EQ(b.Fg(25, 6), kBrown);
  EXPECT_EQ(b.Bg(25, 6), kBlack);
}

TEST(Tones, ClickErrorClickAndBuzz) {
  BareUi b;
  KeyClick(b.ui);
  ErrorClick(b.ui);
  ErrorBuzz(b.ui);
  // The first tone is the key click, the second the error click, and the last three together are
  // the buzz; their order counts.
  std::vector<Tone> expected = {{4000, 1}, {400, 6}, {150, 32}, {32000, 64}, {110, 128}};
  EXPECT_EQ(b.tones.tones, expected);
  // With a sound device present the buzz is played as tones and the terminal's bell stays silent;
  // the next test has it the other way round.
  EXPECT_EQ(b.term.bells, 0);
}

TEST(Tones, BuzzRingsTheBellWithoutSoundDevice) {
  BareUi b;
  b.tones.available = false;
  ErrorBuzz(b.ui);
  EXPECT_EQ(b.term.bells, 1);
}

TEST(SaveScreen, RestoreGivesBackEveryCell) {
  BareUi b;
  // Each row gets its own letter, from B in row 1 to Z in row 25, so a row restored to the wrong
  // place shows up even where colours repeat.
  for (int r = 1; r <= 25; ++r)
    b.screen().Print(r, 1, std::string(80, static_cast<char>('A' + r)), r % 16, r % 8);
  // Foreground 20 is 16 for blinking plus 4, so the saved picture has to carry the blink as well
  // as the plain colours.
  b.screen().At(3, 3).attr = MakeAttr(20, 5);  // blinking
  ScreenCells before = b.screen().Cells();
  // One slot after another on the same screen: each save takes what the restore before it left,
  // and all are held to the one picture taken before the loop.
  for (ScreenSlot slot :
       {ScreenSlot::kSearchValues, ScreenSlot::kUnderValues, ScreenSlot::kUnderHelp}) {
    SaveScreen(b.ui, slot);
    DrawTitleBar(b.ui, "Something else", Colours{4, 0});
    // A box as large as the screen rewrites the frame and the inside, so no cell is right merely
    // because nothing drew over it.
    DrawBox(b.ui, 1, 1, 25, 80, Colours{3, 2});
    RestoreScreen(b.ui, slot);
    EXPECT_EQ(b.screen().Cells(), before) << "slot " << static_cast<int>(slot);
  }
}

TEST(SaveScreen, SlotsAreSeparate) {
  BareUi b;
  b.screen().Print(1, 1, "one");
  SaveScreen(b.ui, ScreenSlot::kSearchValues);
  b.screen().Print(1, 1, "two");
  SaveScreen(b.ui, ScreenSlot::kUnderValues);
  // The older slot is restored first: the second save must not have replaced it, nor may this
  // restore spoil the newer slot read next.
  RestoreScreen(b.ui, ScreenSlot::kSearchValues);
  EXPECT_EQ(b.Row(1, 1, 3), "one");
  RestoreScreen(b.ui, ScreenSlot::kUnderValues);
  EXPECT_EQ(b.Row(1, 1, 3), "two");
}

TEST(GetKey, LowerCasesLettersAndTheSevenCapitals) {
  struct Case {
    RawKey key;
    RawKey got;
  };
  // '@' and '[' lie just outside A to Z and catch a range that is one too wide. The pairs from 142
  // to 128 are the seven accented capitals of code page 437 with their small letters; 132 and 200
  // must come through as they are.
  const std::vector<Case> cases = {
      {key::Char('A'), key::Char('a')},
      {key::Char('Z'), key::Char('z')},
      {key::Char('a'), key::Char('a')},
      {key::Char('H'), key::Char('h')},
      {key::Char('Y'), key::Char('y')},
      {key::Char('N'), key::Char('n')},
      {key::Char('@'), key::Char('@')},
      {key::Char('['), key::Char('[')},
      {key::Char('1'), key::Char('1')},
      {CharKey(142), CharKey(132)},
      {CharKey(153), CharKey(148)},
      {CharKey(154), CharKey(129)},
      {CharKey(144), CharKey(130)},
      {CharKey(165), CharKey(164)},
      {CharKey(143), CharKey(134)},
      {CharKey(128), CharKey(135)},
      {CharKey(132), CharKey(132)},
      {CharKey(200), CharKey(200)},
      {key::kEsc, key::kEsc},
      {key::kEnter, key::kEnter},
      {key::kF1, key::kF1},
  };
  for (const Case& c : cases) {
    BareUi b;
    b.term.Press(c.key);
    EXPECT_EQ(GetKey(b.ui), c.got) << ::testing::PrintToString(c.key);
    // Exactly one click for a key, whether or not its letter was changed.
    EXPECT_EQ(b.tones.tones, std::vector<Tone>{kClickTone});
  }
}

// A key held with Ctrl or Alt is a key of its own that no screen takes for
// the plain one; Shift changes only the keys it changes on the PC.
TEST(GetKey, KeepsModifiersAndFoldsShiftWhereItMakesNoOtherKey) {
  // The last two rows hold extended keys whose scan codes equal the letters' character codes, 121
  // for y and 110 for n: a reader that compares numbers without the kind of key would take them
  // for answers. '<' and '>' stand in for F2 and F4 only when held without Alt.
  struct Case {
    const char* what;
    RawKey key;
    RawKey got;
  } cases[] = {
      {"Alt+y is no y", key::Char('y').With(kModAlt), key::Char('y').With(kModAlt)},
      {"Alt+Y is Alt+y", key::Char('Y').With(kModAlt), key::Char('y').With(kModAlt)},
      {"Alt+n is no n", key::Char('n').With(kModAlt), key::Char('n').With(kModAlt)},
      {"Ctrl+End is no End", key::kEnd.With(kModCtrl), key::kEnd.With(kModCtrl)},
      {"Ctrl+Down is no Down", key::kDown.With(kModCtrl), key::kDown.With(kModCtrl)},
      {"Alt+Down is no Down", key::kDown.With(kModAlt), key::kDown.With(kModAlt)},
      {"Ctrl+Shift+End is Ctrl+End", key::kEnd.With(kModCtrl | kModShift),
       key::kEnd.With(kModCtrl)},
      {"Shift+Up is Up", key::kUp.With(kModShift), key::kUp},
      {"Shift+PgDn is PgDn", key::kPgDn.With(kModShift), key::kPgDn},
      {"Shift+Esc is Esc", key::kEsc.With(kModShift), key::kEsc},
      {"Shift+F2 is no F2", key::kF2.With(kModShift), key::kF2.With(kModShift)},
      {"< is F2", key::Char('<'), key::kF2},
      {"> is F4", key::Char('>'), key::kF4},
      {"F2 is F2", key::kF2, key::kF2},
      {"Alt+< is no F2", key::Char('<').With(kModAlt), key::Char('<').With(kModAlt)},
      {"Alt+2 (scan code 121) is no y", ExtKey(121), ExtKey(121)},
      {"Alt+F7 (scan code 110) is no n", ExtKey(110), ExtKey(110)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BareUi b;
    b.term.Press(c.key);
    EXPECT_EQ(GetKey(b.ui), c.got);
  }
}

TEST(CaseMapping, UpperCaseIsTheExactInverse) {
  // The counter is an int on purpose: in eight bits it would go from 255 back to 0 and the loop
  // would not end.
  for (int c = 0; c < 256; ++c) {
    auto ch = static_cast<std::uint8_t>(c);
    std::uint8_t lower = cp437::LowerCase(ch);
    // Characters without another case map to themselves and are passed over. For the rest the way
    // back must give the same character, which also rules out two capitals sharing one small
    // letter.
    if (lower != ch) {
      EXPECT_EQ(cp437::UpperCase(lower), ch) << c;
    }
    std::uint8_t upper = cp437::UpperCase(ch);
    if (upper != ch) {
      EXPECT_EQ(cp437::LowerCase(upper), ch) << c;
    }
  }
  EXPECT_EQ(cp437::UpperCase('a'), 'A');
  EXPECT_EQ(cp437::UpperCase(135), 128);
  EXPECT_EQ(cp437::UpperCase(225), 225);  // sharp s has no capital
}

TEST(GetKey, DiscardsKeysTypedAheadAndTakesTheNextPress) {
  BareUi b;
  b.term.Ahead(key::Char('a')).Ahead(key::kDown);
  b.term.Press(key::Char('q'));
  EXPECT_EQ(GetKey(b.ui), key::Char('q'));
  EXPECT_TRUE(b.term.Empty());
  // The two keys thrown away make no click; the one tone belongs to q.
  EXPECT_EQ(b.tones.tones.size(), 1u);
}

TEST(WaitAnyKey, DiscardsTypedAheadTakesOneKeySilently) {
  BareUi b;
  b.term.Ahead(key::Char('a')).Ahead(key::Char('b'));
  b.term.Press(key::kDown).Press(key::Char('z'));
  WaitAnyKey(b.ui);
  // The two early keys are dropped and kDown ends the wait, so z alone remains for the GetKey
  // below, which does not treat it as typed ahead.
  EXPECT_EQ(b.term.Left(), 1u);  // only the key after the wait is left
  EXPECT_TRUE(b.tones.tones.empty());
  EXPECT_EQ(GetKey(b.ui), key::Char('z'));
}

// Three lines down a column, the second with a help line of its own.
constexpr MenuLine kTestMenu[3] = {{8, 30, "First"}, {10, 30, "Second", 77}, {14, 30, "Third"}};

// Outside a field a paste is no key: ignored whole, without a click, by
// each reader of keys, waited for or typed ahead; the next key counts.
TEST(GetKey, APasteIsIgnoredWholeByEveryReader) {
  // Each reader checks its own result inside the function, since they return different things; the
  // loop checks what they have in common, an empty queue and one click.
  struct Case {
    const char* reader;
    std::function<void(BareUi&)> read;
  };
  const Case readers[] = {
      {"GetKey", [](BareUi& b) { EXPECT_EQ(GetKey(b.ui), key::Char('n')); }},
      {"AnswerYes", [](BareUi& b) { EXPECT_FALSE(AnswerYes(b.ui)); }},
      {"WaitAnyKey",
       [](BareUi& b) {
         WaitAnyKey(b.ui);
         b.tones.tones.push_back(kClickTone);  // as the others' one click
       }},
      {"a menu",
       [](BareUi& b) {
         int chosen = 1;
         EXPECT_FALSE(ChooseFromMenu(b.ui, kTestMenu, chosen));
         EXPECT_EQ(chosen, 1);
       }},
  };
  for (const Case& c : readers) {
    SCOPED_TRACE(c.reader);
    BareUi b;
    b.term.AheadPaste("y");
    // Read as keys, these would do harm: y answers yes, a blank moves the menu, a line end chooses
    // from it and 27 is Esc, which leaves it.
    b.term.Paste("y").Paste(" ").Paste("\r").Paste("yes\r").Paste(std::string(1, 27));
    // The menu gets Esc because n does not end it. The reader's name is a plain pointer, so the
    // string_view is needed to compare the letters and not the addresses.
    b.term.Press(c.reader == std::string_view("a menu") ? key::kEsc : key::Char('n'));
    c.read(b);
    EXPECT_TRUE(b.term.Empty());
    EXPECT_EQ(b.tones.tones, std::vector<Tone>{kClickTone});
  }
}

TEST(WaitAnyKey, PresentsTheScreenBeforeWaiting) {
  BareUi b;
  b.term.Press(key::kSpace);
  WaitAnyKey(b.ui);
  EXPECT_GE(b.term.presents, 1);
}

TEST(NumberForm, SignDigitsTrailingBlank) {
  // A number that is not negative has a blank where the minus sign would stand, and a blank
  // follows the digits either way: 42 takes four characters.
  EXPECT_EQ(NumberForm(0), " 0 ");
  EXPECT_EQ(NumberForm(42), " 42 ");
  EXPECT_EQ(NumberForm(-1), "-1 ");
  EXPECT_EQ(NumberForm(-32768), "-32768 ");
}

TEST(MenuStep, DownAndSpaceGoOnUpGoesBackBothWrapping) {
  struct Case {
    RawKey key;
    int line, lines, want;
    bool taken;
  };
  for (Case c : {Case{key::kDown, 1, 3, 2, true}, Case{key::kDown, 3, 3, 1, true},
                 Case{key::kSpace, 2, 3, 3, true}, Case{key::kUp, 2, 3, 1, true},
                 Case{key::kUp, 1, 3, 3, true}, Case{key::kDown, 2, 2, 1, true},
                 Case{key::kUp, 1, 2, 2, true}, Case{key::kEnter, 2, 3, 2, false},
                 Case{key::kPgDn, 2, 3, 2, false}, Case{key::kDown.With(kModCtrl), 2, 3, 2, false},
                 Case{key::kDown.With(kModAlt), 2, 3, 2, false},
                 Case{key::kUp.With(kModAlt), 2, 3, 2, false},
                 Case{key::kSpace.With(kModAlt), 2, 3, 2, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.key) + " at " + std::to_string(c.line));
    int line = c.line;
    EXPECT_EQ(MenuStep(c.key, line, c.lines), c.taken);
    EXPECT_EQ(line, c.want);
  }
}

TEST(MessageWaitAnyKey, TextThenPressAnyKeyRightAfterItThenOneKey) {
  struct Case {
    const char* name;
    int col;
    Colours colours;
  };
  for (const Case& c : {Case{"a refusal from column 2", 2, Role::kRefusal},
                        Case{"a notice placed further right", 15, Role::kNotice}}) {
    SCOPED_TRACE(c.name);
    BareUi b;
    b.screen().Print(25, 1, std::string(80, 'x'), 9, 0);
    b.term.Ahead(key::Char('a'));  // typed before: thrown away
    b.term.Press(key::kDown).Press(key::Char('z'));
    // The text brings its own two blanks at the end; the call adds "Press any key..." directly
    // after it.
    MessageWaitAnyKey(b.ui, "Nothing here--  ", c.colours, c.col);
    const std::string text = "Nothing here--  Press any key...";
    // The whole text is 32 characters, so it ends before column 34 when it starts in 2 and before
    // column 47 when it starts in 15.
    const int end = c.col + static_cast<int>(text.size());
    EXPECT_EQ(b.Row(25, c.col, end - 1), text);
    EXPECT_EQ(b.Row(25, c.col - 1, c.col - 1), "x");  // what lies around stays
    EXPECT_EQ(b.Row(25, end, end), "x");
    EXPECT_EQ(b.Fg(25, c.col), kLightRed);
    // The message has 16 characters, offsets 0 to 15; offset 16 is the P of "Press", where the
    // colour changes to brown.
    EXPECT_EQ(b.Bg(25, c.col + 15), kBlack);
    EXPECT_EQ(b.Fg(25, c.col + 16), kBrown);
    EXPECT_EQ(b.Fg(25, end - 1), kBrown);
    EXPECT_EQ(b.Bg(25, end - 1), kBlack);
    EXPECT_EQ(b.term.Left(), 1u);  // one key taken, silently
    EXPECT_TRUE(b.tones.tones.empty());
    EXPECT_GE(b.term.presents, 1);
  }
}

TEST(AnswerYes, ReadsKeysUntilYOrNClickingEach) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    bool yes;
    std::size_t read;  // keys taken, each with its click
  };
  const std::vector<Case> cases = {
      {"y at once", {key::Char('y')}, true, 1},
      {"N in capitals", {key::Char('N')}, false, 1},
      {"other keys first", {key::kEnter, key::Char('x'), key::kEsc, key::Char('Y')}, true, 4},
      {"n before y", {key::kDown, key::Char('n'), key::Char('y')}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareUi b;
    for (const RawKey& k : c.keys) b.term.Press(k);
    EXPECT_EQ(AnswerYes(b.ui), c.yes);
    // In the last case n ends the reading after two of three keys, so the y behind it must still
    // be waiting.
    EXPECT_EQ(b.term.Left(), c.keys.size() - c.read);
    EXPECT_EQ(b.CountTones(kClickTone), static_cast<int>(c.read));
  }
}

TEST(ChooseFromMenu, WalksTheHighlightAndEndsOnEnterOrEsc) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    MenuKeys menu_keys;
    int start;
    bool chosen;
    int line;
    int topic;  // the help line last set: 5 as before, 77 once "Second" was chosen
  };
  const std::vector<Case> cases = {
      {"Enter at once", {key::kEnter}, {}, 2, true, 2, 77},
      {"Down past the end wraps", {key::kDown, key::kDown, key::kEnter}, {}, 2, true, 1, 77},
      {"Up past the top wraps", {key::kUp, key::kEnter}, {}, 1, true, 3, 5},
      {"Space goes on", {key::kSpace, key::kEnter}, {}, 1, true, 2, 77},
      {"Esc leaves", {key::kDown, key::kEsc}, {}, 1, false, 2, 77},
      {"Esc ignored where it does not leave",
       {key::kEsc, key::kDown, key::kEnter},
       {.esc_leaves = false},
       1,
       true,
       2,
       77},
      {"Right and Left do nothing in a column",
       {key::kRight, key::kLeft, key::kEnter},
       {},
       1,
       true,
       1,
       5},
      {"Right and Left walk across a line",
       {key::kRight, key::kRight, key::kLeft, key::kLeft, key::kLeft, key::kEnter},
       {.sideways = true},
       1,
       true,
       3,
       77},
      {"other keys do nothing", {key::Char('q'), key::kPgDn, key::kEnter}, {}, 3, true, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareUi b;
    // A value no menu line sets, so that an untouched help line can be told from one set to 77.
    b.ui.help_topic_line = 5;
    for (const RawKey& k : c.keys) b.term.Press(k);
    int line = c.start;
    EXPECT_EQ(ChooseFromMenu(b.ui, kTestMenu, line, c.menu_keys), c.chosen);
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(b.term.Empty());
    // Each key read clicks, those the menu ignores and the closing Enter or Esc included.
    EXPECT_EQ(b.CountTones(kClickTone), static_cast<int>(c.keys.size()));
    // The last drawing shows the line the menu ended on highlighted.
    for (int k = 1; k <= 3; ++k) {
      const MenuLine& m = kTestMenu[k - 1];
      EXPECT_EQ(b.Row(m.row, 30, 29 + static_cast<int>(m.text.size())), m.text);
      EXPECT_EQ(b.Fg(m.row, 30), k == c.line ? kBlack : kBrown) << k;
      EXPECT_EQ(b.Bg(m.row, 30), k == c.line ? kLightGray : kBlack) << k;
    }
    // A line with a help line of its own sets it; the others leave it.
    EXPECT_EQ(b.ui.help_topic_line, c.topic);
  }
}

TEST(ScrollStep, MovesWithinOneToLastAndClicksAtTheEnds) {
  struct Case {
    RawKey key;
    int pos, want;
    bool click;
  };
  // Positions 1..20, a page of 5.
  for (Case c :
       {Case{key::kDown, 3, 4, false}, Case{key::kDown, 20, 20, true}, Case{key::kUp, 3, 2, false},
        Case{key::kUp, 1, 1, true}, Case{key::kPgDn, 3, 8, false}, Case{key::kPgDn, 18, 20, false},
        Case{key::kPgDn, 20, 20, true}, Case{key::kPgUp, 8, 3, false},
        Case{key::kPgUp, 3, 1, false}, Case{key::kPgUp, 1, 1, true}, Case{key::kHome, 9, 1, false},
        Case{key::kHome, 1, 1, true}, Case{key::kEnd, 9, 20, false},
        Case{key::kEnd, 20, 20, true}}) {
    SCOPED_TRACE(::testing::PrintToString(c.key) + " at " + std::to_string(c.pos));
    BareUi b;
    int pos = c.pos;
    // The arguments after the position are the last position and the page. PgDn from 18 would
    // reach 23 and stops at 20 without a click; the click comes only when the position cannot
    // change at all. The key counts as taken even then, hence true in each case.
    EXPECT_TRUE(ScrollStep(b.ui, c.key, pos, 20, 5));
    EXPECT_EQ(pos, c.want);
    EXPECT_EQ(b.CountTones(kErrorClickTone), c.click ? 1 : 0);
  }
}

// Keys it does not take leave the position and make no sound: the browser
// and the help screen then do nothing with them.
TEST(ScrollStep, ChordsAndOtherKeysAreNotTaken) {
  for (RawKey k :
       {key::kSpace, key::kEnd.With(kModCtrl), key::kHome.With(kModCtrl), key::kDown.With(kModCtrl),
        key::kDown.With(kModAlt), key::kPgDn.With(kModAlt), key::Char('2')}) {
    SCOPED_TRACE(::testing::PrintToString(k));
    BareUi b;
    // Position 4 of 20 has room both ways, so a chord wrongly taken for its plain key would show
    // as a move.
    int pos = 4;
    EXPECT_FALSE(ScrollStep(b.ui, k, pos, 20, 5));
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(b.tones.tones.empty());
  }
}

// --- key events ---

struct Events : BareUi {
  // The handlers hold a pointer to this object, so an Events has to stay where it was made; the
  // tests keep it as a local variable and do not copy it.
  int helps = 0, escapes = 0;
  Events() {
    ui.keyboard.BindHelp([this] { ++helps; });
    ui.keyboard.BindEscape([this] {
      // Counted before the throw, as nothing after it would run. The exception leaves through
      // whichever keyboard call served the key.
      ++escapes;
      throw AbandonToMainMenu{};
    });
  }
};

TEST(KeyEvents, BothStartOffAndPassAsOrdinaryKeys) {
  Events e;
  EXPECT_EQ(e.ui.keyboard.Help(), TrapState::kOff);
  EXPECT_EQ(e.ui.keyboard.Escape(), TrapState::kOff);
  e.term.Press(key::kF1).Press(key::kEsc);
  // With the traps off, F1 and Esc reach the caller like other keys and no handler runs.
  EXPECT_EQ(GetKey(e.ui), key::kF1);
  EXPECT_EQ(GetKey(e.ui), key::kEsc);
  EXPECT_EQ(e.helps + e.escapes, 0);
}

TEST(KeyEvents, ArmedF1RunsDuringTheWaitAndTheWaitGoesOn) {
  Events e;
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  e.term.Press(key::kF1).Press(key::kF1.With(kModShift)).Press(key::Char('k'));
  EXPECT_EQ(GetKey(e.ui), key::Char('k'));
  EXPECT_EQ(e.helps, 2);                // Shift+F1 counts as F1
  EXPECT_EQ(e.tones.tones.size(), 1u);  // the trapped keys make no click
}

TEST(KeyEvents, HeldF1IsServedOnceWhenArmedEvenIfPressedTwice) {
  Events e;
  e.ui.keyboard.SetHelp(TrapState::kHeld);
  e.term.Ahead(key::kF1).Ahead(key::Char('x')).Ahead(key::kF1);
  // Poll takes in the waiting keys without blocking the test. While the trap is held, F1 is noted
  // but its handler does not run.
  e.ui.keyboard.Poll();
  EXPECT_EQ(e.helps, 0);
  // Arming serves the held press at once, inside this call. The press is remembered as a yes or no
  // and not as a number, so two of them give one help.
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  EXPECT_EQ(e.helps, 1);
  // Holding and arming again with no new press shows that the remembered one was used up.
  e.ui.keyboard.SetHelp(TrapState::kHeld);
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  EXPECT_EQ(e.helps, 1);
}

TEST(KeyEvents, SwitchingOffForgetsAHeldPress) {
  Events e;
  e.ui.keyboard.SetHelp(TrapState::kHeld);
  e.term.Ahead(key::kF1);
  e.ui.keyboard.Poll();
  // Off differs from held in this: it clears the remembered press, so the arming that follows
  // finds nothing to serve.
  e.ui.keyboard.SetHelp(TrapState::kOff);
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  EXPECT_EQ(e.helps, 0);
}

TEST(KeyEvents, FlushServesTrappedKeysButDropsOrdinaryOnes) {
  Events e;
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  e.term.Ahead(key::Char('a')).Ahead(key::kF1).Ahead(key::Char('b'));
  e.term.Press(key::Char('c'));
  // GetKey throws away a and b, typed too early, but the F1 between them still runs its handler on
  // the way out.
  EXPECT_EQ(GetKey(e.ui), key::Char('c'));
  EXPECT_EQ(e.helps, 1);
}

TEST(KeyEvents, ArmedEscAbandonsOnlyWithoutModifiers) {
  Events e;
  e.ui.keyboard.SetEscape(TrapState::kArmed);
  e.term.Press(CharKey(27, kModShift)).Press(key::kEsc);
  // The trap looks at the key with its modifiers, before GetKey folds Shift away: that is why this
  // press passes the trap and yet comes back as plain Esc.
  EXPECT_EQ(GetKey(e.ui), key::kEsc);  // Shift+Esc is an ordinary key
  EXPECT_EQ(e.escapes, 0);
  EXPECT_THROW(GetKey(e.ui), AbandonToMainMenu);
  EXPECT_EQ(e.escapes, 1);
}

TEST(KeyEvents, HeldEscRunsWhenArmed) {
  Events e;
  e.ui.keyboard.SetEscape(TrapState::kHeld);
  e.term.Ahead(key::kEsc).Ahead(key::kEsc);
  e.ui.keyboard.Poll();
  // The handler runs within SetEscape, so the call that arms the trap is itself left by the
  // exception; code that arms it must be ready for that. Two held presses count as one here too.
  EXPECT_THROW(e.ui.keyboard.SetEscape(TrapState::kArmed), AbandonToMainMenu);
  EXPECT_EQ(e.escapes, 1);
}

TEST(KeyEvents, PollKeepsOrdinaryKeysForTheNextRead) {
  Events e;
  e.ui.keyboard.SetHelp(TrapState::kArmed);
  e.term.Ahead(key::Char('a')).Ahead(key::kF1);
  e.ui.keyboard.Poll();
  EXPECT_EQ(e.helps, 1);
  // Wait and not GetKey, because GetKey would discard the a as typed ahead; Wait hands out the key
  // that Poll set aside.
  RawKey k = e.ui.keyboard.Wait();
  EXPECT_EQ(k, key::Char('a'));
}

}  // namespace
}  // namespace stackard::testing
