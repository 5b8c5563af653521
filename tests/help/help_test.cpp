#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "help/help_screen.h"
#include "help/help_text.h"
#include "print/printer_dialogs.h"
#include "support/bare_ui.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tui/edit_field.h"
#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard::testing {
namespace {

// --- the help file ---

struct ParseCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string contents;
  std::vector<std::string> first;  // expected lines 1, 2, ...; the rest empty
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

// A line of exactly the longest width that is kept.
const std::string k58(58, 'w');

const std::vector<ParseCase> kParseCases = {
    {"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
    {"CrAlone", "one\rtwo\rthree", {"one", "two", "three"}},
    // A bare LF is a character of its line, so the later lines keep their numbers.
    {"BareLfDoesNotEndALine", "one\r\nfoo\nbar\r\nthree\n\r\n", {"one", "foo\nbar", "three\n"}},
    {"CrLfLfIsOneLineEnd", "one\r\n\ntwo", {"one", "two"}},
    {"EmptyLinesStay", "one\r\n\r\n\r\nfour\r\n", {"one", "", "", "four"}},
    {"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
    {"CtrlZEndsTheText", "one\r\ntwo\x1a\r\nthree\r\n", {"one", "two", ""}},
    {"CtrlZAtTheStart", "\x1aone\r\n", {""}},
    {"LongLineIsCut", k58 + "xyz\r\nnext\r\n", {k58, "next"}},
    {"ExactlyFiftyEight", k58 + "\r\n", {k58}},
    {"Empty", "", {""}},
    {"BinaryBytesKept",
     std::string("a\0b\x01\xff", 5) + "\r\nz",
     {std::string("a\0b\x01\xff", 5), "z"}},
};

class HelpParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HelpParse, SplitsIntoLines) {
  const ParseCase& c = GetParam();
  HelpText h = ParseHelpText(c.contents);
  EXPECT_FALSE(h.missing);
  // Goes through all the lines the parser keeps, so text that spills past the expected ones fails
  // as well.
  for (int n = 1; n <= kHelpLines; ++n) {
    std::size_t i = static_cast<std::size_t>(n - 1);
    std::string want = i < c.first.size() ? c.first[i] : "";
    EXPECT_EQ(h.Line(n), want) << "line " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HelpText, OnlyTheFirst220LinesAreKept) {
  std::string s;
  for (int i = 1; i <= 5000; ++i) s += "L" + std::to_string(i) + "\r\n";
  HelpText h = ParseHelpText(s);
  EXPECT_EQ(h.Line(1), "L1");
  EXPECT_EQ(h.Line(220), "L220");
}

TEST(HelpText, HugeLinesAreCutAndTheRestStillRead) {
  std::string s = std::string(200000, 'x') + "\r\nsecond\r\n";
  HelpText h = ParseHelpText(s);
  EXPECT_EQ(h.Line(1), std::string(58, 'x'));
  EXPECT_EQ(h.Line(2), "second");
}

// The directories are tried in order: the installed file serves until the first directory has one
// of its own.
TEST(HelpText, LoadedFromTheFirstDirectoryThatHasIt) {
  TempDir here, installed;
  installed.Write("Stackard.Hlp", "installed\r\n");
  HelpText h = LoadHelpText({here.path(), installed.path()});
  EXPECT_FALSE(h.missing);
  EXPECT_EQ(h.Line(1), "installed");
  here.Write("Stackard.Hlp", "local\r\n");
  EXPECT_EQ(LoadHelpText({here.path(), installed.path()}).Line(1), "local");
}

TEST(HelpText, DosNameInCapitalsIsFound) {
  TempDir here;
  here.Write("STACKARD.HLP", "dos\r\n");
  EXPECT_EQ(LoadHelpText({here.path()}).Line(1), "dos");
}

// A directory bearing the file's name does not count as the file, and a directory that does not
// exist in the list does no harm.
TEST(HelpText, MissingOrADirectoryMeansMissing) {
  TempDir here;
  EXPECT_TRUE(LoadHelpText({here.path()}).missing);
  std::filesystem::create_directory(here / "Stackard.Hlp");
  EXPECT_TRUE(LoadHelpText({here.path(), here / "nowhere"}).missing);
}

// An empty file gives blank help lines; the missing flag, and with it the notice, is for a file
// that is not there.
TEST(HelpText, AnEmptyFileIsNotMissing) {
  TempDir here;
  here.Write("Stackard.Hlp", "");
  HelpText h = LoadHelpText({here.path()});
  EXPECT_FALSE(h.missing);
  EXPECT_EQ(h.Line(1), "");
}

// The help text shipped with the program.
TEST(ShippedHelpFile, Has220LinesOfAtMost58CharactersWithTopicHeadings) {
  TempDir unused;
  std::string path = std::string(STACKARD_SOURCE_DIR) + "/Stackard.Hlp";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.find('\x1a'), std::string::npos);
  // Every line ends with CR LF, and there is no bare CR or LF.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "last line has no CR LF";
    std::string line = data.substr(at, end - at);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines.size() + 1;
    lines.push_back(line);
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 220u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 58u) << "line " << i + 1 << ": " << lines[i];
    for (char c : lines[i]) {
      auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u >= 32 && u != 127) << "line " << i + 1 << " has control byte " << int(u);
    }
  }
  // Each screen's topic and each field's begins with its heading, where F1
  // opens the help: the field's label in capitals and its width.
  for (const HelpTopicLine& topic : kHelpTopics) {
    EXPECT_TRUE(lines[static_cast<std::size_t>(topic.line - 1)].starts_with(topic.heading))
        << "line " << topic.line << " is no heading " << topic.heading;
  }
  for (const CardField& f : kCardFields) {
    std::string name = f.label;
    name.erase(0, name.find_first_not_of(' '));
    name.pop_back();  // the colon or the dash
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string heading = name + " (" + std::to_string(f.form_width) + " characters";
    EXPECT_TRUE(lines[static_cast<std::size_t>(f.help_line - 1)].starts_with(heading))
        << "line " << f.help_line << " is no heading " << heading;
  }
  // The printer topic, up to its first empty line and within the 15 lines
  // the help shows at once, says how the default printer is chosen, how to
  // see the print server's view of it, and what to do about each fault:
  // start the server, add a printer, make it the default.
  std::string printer_topic;
  const int printer_line = HelpLineOf(HelpTopic::kPrinterProblems);
  for (int n = printer_line;
       n < printer_line + 15 && !lines[static_cast<std::size_t>(n - 1)].empty(); ++n)
    printer_topic += lines[static_cast<std::size_t>(n - 1)] + "\n";
  for (const char* cure : {"lpoptions -d NAME", "LPDEST", "PRINTER", "lpstat -d", "lpstat -p",
                           "lpstat -o", "lpstat -r", "systemctl start cups", "apt install cups",
                           "lpadmin -p NAME -E -v URI -m everywhere", "desktop's settings"})
    EXPECT_NE(printer_topic.find(cure), std::string::npos) << cure << " in\n" << printer_topic;
  // The parser reads the shipped file back line for line.
  HelpText h = ParseHelpText(data);
  for (int n = 1; n <= 220; ++n) EXPECT_EQ(h.Line(n), lines[static_cast<std::size_t>(n - 1)]);
}

// --- the help screen, driven through the application ---

// Help with "Line n" on line n, the title page left with Space when `leave`.
struct HelpApp : TestApp {
  HelpApp() { WriteNumberedHelp(); }
  // Top line of the text area, read from row 6 ("Line n").
  int Top() const {
    std::string r = Row(6, 12, 69);
    // Gives 0 when row 6 holds no numbered line, for instance because the help is not open. The
    // blanks after the number do not disturb stoi.
    return r.rfind("Line ", 0) == 0 ? std::stoi(r.substr(5)) : 0;
  }
  int ErrorClicks() const {
    int n = 0;
    for (const Tone& t : tones.tones) n += t == kErrorClickTone;
    return n;
  }
};

TEST(HelpScreen, OnTheTitlePageOpensAtLineOneWithItsFrame) {
  HelpApp t;
  t.term.Press(key::kF1);
  t.Run();
  EXPECT_EQ(t.Top(), 1);
  // Lines 1-15 in the frame, its title and key hints; the message line is
  // cleared while the help is shown.
  EXPECT_SCREEN(t.screen(), "help_on_title_page");
}

TEST(HelpScreen, ScrollLimitsAndJumps) {
  struct Case {
    const char* name;
    // Keys in the main menu before F1 (empty file: on Add); none: F1 on the title page.
    std::vector<RawKey> menu_keys;
    std::vector<RawKey> help_keys;
    // The line in the first row of the text area. The area shows 15 lines, so 206 is the last full
    // page: 206 to 220.
    int top;
    // Keys that could not move the text at all. A page key that is merely cut short moves and
    // gives no error click.
    int error_clicks;
  };
  const RawKey D = key::kDown, U = key::kUp;
  const std::vector<Case> cases = {
      {"UpPgUpHomeAtTheTop", {}, {U, key::kPgUp, key::kHome}, 1, 3},
      {"DownAndSpaceScroll", {}, {D, key::kSpace, D}, 4, 0},
      {"PgUpFromTenGoesToOne", {}, {D, D, D, D, D, D, D, D, D, key::kPgUp}, 1, 0},
      {"EndThenHome", {}, {key::kEnd, key::kHome}, 1, 0},
      {"EndGoesTo206", {}, {key::kEnd}, 206, 0},
      {"QuitOpensAtItsTopic", {D}, {}, HelpLineOf(HelpTopic::kQuit), 0},
      {"DownTwiceFrom204Then206IsTheLast", {D}, {D, D, D, key::kPgDn, key::kEnd}, 206, 3},
      {"PgDnFrom200StopsAt206", {D}, {U, U, U, U, key::kPgDn}, 206, 0},
      {"PgDnBy15", {}, {key::kPgDn, key::kPgDn}, 31, 0},
      {"PgUpBy15", {}, {key::kEnd, key::kPgUp}, 191, 0},
      {"OtherKeysChangeNothing",
       {},
       {D, key::Char('a'), key::kEnter, key::kF1, key::kF2, key::kLeft},
       2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpApp t;
    // Space leaves the title page for the menu. Cases without menu keys skip it and open the help
    // on the title page itself.
    if (!c.menu_keys.empty()) t.term.Press(key::kSpace);
    for (RawKey k : c.menu_keys) t.term.Press(k);
    t.term.Press(key::kF1);
    for (RawKey k : c.help_keys) t.term.Press(k);
    t.Run();
    EXPECT_EQ(t.Top(), c.top);
    EXPECT_EQ(t.ErrorClicks(), c.error_clicks);
    // The shared help line must have scrolled along with the text.
    EXPECT_EQ(t.app().ui.help_topic_line, c.top);
  }
}

TEST(HelpScreen, LinesPast220AreBlank) {
  HelpApp t;
  t.term.Press(key::kF1).Press(key::kEnd);
  t.Run();
  EXPECT_EQ(t.Row(20, 12, 69), "Line 220" + std::string(50, ' '));
  // Opened further down than 206 (a screen may set any line), rows past 220 are blank.
  BareUi b;
  HelpText h = ParseHelpText("x\r\n");
  h.lines[219] = "last";
  b.ui.help_topic_line = 215;
  b.term.Press(key::kDown);
  EXPECT_THROW(HelpScreen(b.ui, h), InputClosed);
  EXPECT_EQ(b.Row(11, 12, 15), "last");
  EXPECT_EQ(b.Row(12, 12, 69), std::string(58, ' '));
  EXPECT_EQ(b.tones.tones.back(), kErrorClickTone);
}

TEST(HelpScreen, EveryKeyInTheHelpClicks) {
  HelpApp t;
  // F1 is no event inside the help: it is read, clicks and does nothing.
  t.term.Press(key::kF1).Press(key::Char('q')).Press(key::kDown).Press(key::kUp);
  t.term.Press(key::kF1);
  t.Run();
  int clicks = 0;
  for (const Tone& x : t.tones.tones) clicks += x == kClickTone;
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(t.Top(), 1);
  EXPECT_EQ(t.ErrorClicks(), 0);
}

TEST(HelpScreen, MainMenuOpensAtTheHighlightedChoice) {
  struct Case {
    int downs;
    int top;
  };
  const int see = HelpLineOf(HelpTopic::kSeeInventory), add = HelpLineOf(HelpTopic::kAddItem),
            quit = HelpLineOf(HelpTopic::kQuit);
  // Three Downs wrap round to the first choice and its topic.
  for (Case c : {Case{0, see}, Case{1, add}, Case{2, quit}, Case{3, see}}) {
    HelpApp t;
    // With a card in the file the menu starts on "See current inventory"; with an empty file it
    // would start on Add.
    t.WriteCards({MakeCard({})});
    t.term.Press(key::kSpace);
    for (int i = 0; i < c.downs; ++i) t.term.Press(key::kDown);
    t.term.Press(key::kF1);
    t.Run();
    EXPECT_EQ(t.Top(), c.top) << c.downs << " downs";
  }
}

TEST(HelpScreen, ShiftF1OpensItToo) {
  HelpApp t;
  t.term.Press(key::kSpace).Press(key::kF1.With(kModShift));
  t.Run();
  EXPECT_EQ(t.Top(), 91);
}

// Esc closes the help and nothing more. The Down that follows reaches the menu and moves it from
// the first choice to the second.
TEST(HelpScreen, EscPutsTheMenuBackAndTheMenuGoesOn) {
  HelpApp t;
  t.WriteCards({MakeCard({})});
  t.term.Press(key::kSpace).Press(key::kF1).Press(key::kDown).Press(key::kEsc);
  t.term.Press(key::kDown);
  t.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  EXPECT_EQ(t.Row(10, 30, 50), "Add item to inventory");
  EXPECT_EQ(t.Bg(10, 30), kLightGray);
  EXPECT_EQ(t.Bg(8, 30), kBlack);
  EXPECT_EQ(t.Row(25, 2, 10), " F1  Help");
  EXPECT_EQ(t.screen().At(3, 10).ch, ' ');
  // The help left its line where the user left it, then the menu moved it.
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kAddItem));
  // After the help, F1 must work again, while Esc has no event of its own in the menu.
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
}

// Neither the F1 that opens the help nor the Esc that closes it may count as the key the title
// page waits for.
TEST(HelpScreen, TitlePageStillWaitsAfterTheHelp) {
  HelpApp t;
  t.term.Press(key::kF1).Press(key::kEsc);
  t.Run();
  EXPECT_EQ(t.Row(1, 35, 44), "Title Page");
  EXPECT_EQ(t.Row(20, 33, 48), "Press any key...");
  EXPECT_EQ(t.Row(25, 2, 12), " F1  Manual");
}

TEST(HelpScreen, OddHelpFilesShowWhatTheyCan) {
  std::string many;
  for (int i = 1; i <= 5000; ++i) many += "Line " + std::to_string(i) + "\r\n";
  std::string binary;
  // 37 has no factor in common with 256, so the 4096 bytes run through all 256 values 16 times,
  // CR, LF and Ctrl-Z among them.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) % 256));
  struct Case {
    const char* name;
    std::string contents;
    // Left empty where the text is not checked, as for the binary file.
    std::string row6;  // first 10 columns of the text area after End, Home
  };
  const std::vector<Case> cases = {
      {"Empty", "", std::string(10, ' ')},
      {"ThousandsOfLines", many, "Line 1    "},
      {"VeryLongLines", std::string(3 << 20, 'v'), std::string(10, 'v')},
      {"Binary", binary, ""},
      {"FewLines", "only\r\n", "only      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.dir.Write("Stackard.Hlp", c.contents);
    t.term.Press(key::kF1).Press(key::kEnd).Press(key::kPgUp).Press(key::kHome);
    t.Run();
    EXPECT_EQ(t.Row(4, 12, 23), "Help Screen ");
    if (!c.row6.empty()) {
      EXPECT_EQ(t.Row(6, 12, 21), c.row6);
    }
    EXPECT_EQ(t.screen().At(6, 70).ch, 186);  // nothing ran past the text area
  }
}

// Uses the plain TestApp, because HelpApp would write a help file.
TEST(HelpScreen, MissingFileNotice) {
  TestApp t;  // no help file
  t.term.Press(key::kF1);
  t.Run();
  // The notice in the help frame, without the browsing hints.
  EXPECT_SCREEN(t.screen(), "help_missing_notice");
}

// F1 must close the notice and not open it afresh, and the closing key must not reach the title
// page, which goes on waiting.
TEST(HelpScreen, MissingNoticeClosesOnAnyKeyEvenF1) {
  for (RawKey k : {key::kF1, key::kEsc, key::Char('x')}) {
    TestApp t;
    t.term.Press(key::kF1).Press(k);
    t.Run();
    EXPECT_EQ(t.Row(1, 35, 44), "Title Page");
    EXPECT_EQ(t.Row(20, 33, 48), "Press any key...");
  }
}

TEST(HelpScreen, PutsBackCellsCursorAndColour) {
  BareUi b;
  HelpText h = ParseHelpText("x\r\n");
  // Gives each row its own letter and colours, so a cell put back in the wrong row, or not at all,
  // shows up in the comparison.
  for (int r = 1; r <= 25; ++r)
    b.screen().Print(r, 1, std::string(80, static_cast<char>('a' + r)), r % 16, r % 8);
  b.screen().At(12, 40).attr = MakeAttr(16 + 14, 1);  // blinking yellow on blue
  ScreenCells before = b.screen().Cells();
  b.screen().Locate(12, 40);
  // Differs on purpose from the cell under the cursor: the help takes the colour it leaves from
  // that cell and not from this setting.
  b.screen().SetColor(2, 5);
  b.ui.help_topic_line = 3;
  b.term.Ahead(key::Char('z'));  // typed while the help is open: lost
  b.term.Press(key::kDown).Press(key::kEsc);
  HelpScreen(b.ui, h);
  EXPECT_EQ(b.screen().Cells(), before);
  EXPECT_EQ(b.screen().CursorRow(), 12);
  EXPECT_EQ(b.screen().CursorCol(), 40);
  // The colour of the cell under the cursor, without its blinking.
  EXPECT_EQ(b.screen().Foreground(), kYellow);
  EXPECT_EQ(b.screen().Background(), kBlue);
  EXPECT_FALSE(b.screen().CursorVisible());
  EXPECT_EQ(b.ui.help_topic_line, 4);
  EXPECT_EQ(b.ui.keyboard.Help(), TrapState::kArmed);
  EXPECT_EQ(b.ui.keyboard.Escape(), TrapState::kOff);
  // Shows that the key typed ahead was taken and not left for the screen underneath.
  EXPECT_TRUE(b.term.Empty());
}

// The Esc event as the screen below had it, whichever screen that was; the
// cursor of an entry with Esc armed as it was, any other left hidden.
TEST(HelpScreen, GivesBackTheEscEventAndTheCursorOfAnEntry) {
  struct Case {
    const char* below;
    TrapState escape;
    bool cursor, cursor_after;
  };
  for (const Case& c : {Case{"an entry field", TrapState::kArmed, true, true},
                        Case{"the search's scan", TrapState::kArmed, false, false},
                        Case{"a menu", TrapState::kOff, false, false},
                        // Shown again by the field editor's next key.
                        Case{"the modify field", TrapState::kOff, true, false}}) {
    SCOPED_TRACE(c.below);
    BareUi b;
    HelpText h = ParseHelpText("x\r\n");
    b.ui.keyboard.SetEscape(c.escape);
    b.screen().ShowCursor(c.cursor);
    b.term.Press(key::kEsc);
    HelpScreen(b.ui, h);
    EXPECT_EQ(b.ui.keyboard.Escape(), c.escape);
    EXPECT_EQ(b.screen().CursorVisible(), c.cursor_after);
  }
}

TEST(HelpScreen, DuringTheFieldEditorTheEditGoesOn) {
  BareUi b;
  HelpText h = ParseHelpText("x\r\n");
  b.ui.keyboard.BindHelp([&] { HelpScreen(b.ui, h); });
  b.ui.keyboard.SetHelp(TrapState::kArmed);
  b.term.Type("ab").Press(key::kIns).Press(key::kF1).Press(key::Char('q')).Press(key::kEsc);
  b.term.Press(key::kLeft).Press(key::Char('x'));
  std::string text;
  EXPECT_THROW(EditField(b.ui, 5, 10, 10, text), InputClosed);
  // Insert mode survived the help: x went in before the b.
  EXPECT_EQ(b.Row(5, 10, 19), "axb       ");
  EXPECT_EQ(b.screen().CursorCol(), 12);
  EXPECT_TRUE(b.screen().CursorVisible());
  EXPECT_EQ(b.screen().Shape(), CursorShape::kHalfBlock);
  EXPECT_EQ(b.Bg(5, 10), kLightGray);
}

TEST(HelpScreen, InTheAddEntryEscStillAbandonsAfterTheHelp) {
  BareUi b;
  HelpText h = ParseHelpText("x\r\n");
  b.ui.keyboard.BindHelp([&] { HelpScreen(b.ui, h); });
  b.ui.keyboard.BindEscape([] { throw AbandonToMainMenu{}; });
  b.ui.keyboard.SetHelp(TrapState::kArmed);
  b.ui.keyboard.SetEscape(TrapState::kArmed);
  // The first Esc closes the help; the second is the armed event again.
  b.term.Type("ab").Press(key::kF1).Press(key::kEsc).Press(key::kEsc);
  std::string text;
  EXPECT_THROW(EditField(b.ui, 5, 10, 10, text), AbandonToMainMenu);
  EXPECT_TRUE(b.term.Empty());
}

TEST(HelpScreen, InTheModifyFieldTheCursorComesBackWithTheNextKey) {
  BareUi b;
  HelpText h = ParseHelpText("x\r\n");
  b.ui.keyboard.BindHelp([&] { HelpScreen(b.ui, h); });
  b.ui.keyboard.SetHelp(TrapState::kArmed);
  b.term.Press(key::kF1).Press(key::kEsc);
  std::string text = "abc";
  EXPECT_THROW(EditField(b.ui, 25, 4, 10, text), InputClosed);
  // Hidden on the screen shown for the next key, where it was.
  EXPECT_FALSE(b.screen().CursorVisible());
  EXPECT_EQ(b.screen().CursorCol(), 4);
  EXPECT_EQ(b.ui.keyboard.Escape(), TrapState::kOff);
  b.term.Press(key::kF1).Press(key::kEsc).Press(key::kRight);
  text = "abc";
  EXPECT_THROW(EditField(b.ui, 25, 4, 10, text), InputClosed);
  EXPECT_TRUE(b.screen().CursorVisible());
  EXPECT_EQ(b.screen().CursorCol(), 5);
}

// Columns 12 to 69 are 58 wide, so the longest line ends right before the frame in column 70. The
// empty second line must show as blanks and keep "third" in the third row.
TEST(HelpScreen, ALineOfFiftyEightFillsTheWidth) {
  BareUi b;
  HelpText h = ParseHelpText(std::string(58, 'm') + "\r\n\r\nthird\r\n");
  b.ui.help_topic_line = 1;
  EXPECT_THROW(HelpScreen(b.ui, h), InputClosed);
  EXPECT_EQ(b.Row(6, 12, 69), std::string(58, 'm'));
  EXPECT_EQ(b.Row(7, 12, 69), std::string(58, ' '));
  EXPECT_EQ(b.Row(8, 12, 16), "third");
  EXPECT_EQ(b.screen().At(6, 70).ch, 186);
}

}  // namespace
}  // namespace stackard::testing
