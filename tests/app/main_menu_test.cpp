/*
 * Runs the whole program against a scripted terminal and checks the title page, the main menu, its
 * prompts and refusals, and what start-up and the end of the program do to the data file. A test
 * first writes the file it wants and queues its keys, then calls Run, which returns kQuit after a
 * confirmed quit or kInputClosed when the keys run out; the screen, tones, key states and
 * directory are examined after that. The first key pressed is spent on the title page. The menu
 * then stands on row 8 if the file holds a whole record, otherwise on Add in row 10, which decides
 * the arrow keys a test needs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "support/bare_ui.h"
#include "support/golden.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

// The title bar, the credits box and the "Press any key..." box, the manual
// hint, each in its colours; no cursor, and no click for the key it waits for.
TEST(TitlePage, ShowsTitleBarCreditsBoxesAndManualHint) {
  TestApp t;
  // No key is queued, so the run ends while the title page is still waiting and its screen is the
  // one left to compare.
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_SCREEN(t.screen(), "title_page");
  EXPECT_TRUE(t.tones.tones.empty());  // WaitAnyKey makes no click
}

TEST(MainMenu, EmptyInventoryOpensOnAddAndRefusesListing) {
  TestApp t;
  t.term.Press(key::kSpace);  // leave the title page
  t.term.Press(key::kUp);     // to "See current inventory"
  t.term.Press(key::kEnter);
  t.Run();
  EXPECT_EQ(t.Row(25, 2, 48), "There are no items to see!     Press any key...");
  EXPECT_EQ(t.Fg(25, 2), kLightRed);
  // The message has two colours: its 26 characters and 5 blanks fill columns 2 to 32, so "Press
  // any key..." starts at 33.
  EXPECT_EQ(t.Fg(25, 33), kBrown);
}

TEST(MainMenu, QuitWithYDeletesEmptyFile) {
  TestApp t;
  // With no cards one Down goes from Add to Quit. The x must be ignored by the question, and the
  // capital Y must count as y.
  t.term.Press(key::kSpace)
      .Press(key::kDown)
      .Press(key::kEnter)
      .Press(key::Char('x'))
      .Press(key::Char('Y'));
  EXPECT_EQ(t.Run(), RunResult::kQuit);
  EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
}

// --- title page ---

TEST(TitlePage, AnyKeyLeavesItForTheMainMenuAndKeysTypedBeforeAreLost) {
  TestApp t;
  t.term.Ahead(key::Char('a')).Ahead(key::kEnter);
  // Only this key is fresh. The two typed ahead are thrown away when the page starts to wait, so
  // F2 is what opens the menu.
  t.term.Press(key::kF2);
  t.Run();
  EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  // The Enter typed ahead was not taken as a choice.
  EXPECT_EQ(t.Row(15, 30, 45), std::string(16, ' '));
}

// --- main menu ---

TEST(MainMenu, LayoutAndColours) {
  TestApp t;
  t.WriteCards({MakeCard({})});
  t.term.Press(key::kSpace);
  t.Run();
  // With cards the menu opens on the first choice.
  EXPECT_SCREEN(t.screen(), "main_menu");
  // The help topic follows the highlighted choice, so it is already set before any arrow key is
  // pressed.
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kSeeInventory));
}

// Row of the highlighted choice, told by its background in column 30: 8 to see the inventory, 10
// to add, 14 to quit. Returns 0 if none is highlighted; a second highlighted row fails the test,
// but the scan goes on.
int Highlighted(const TestApp& t) {
  int found = 0;
  for (int row : {8, 10, 14}) {
    if (t.Bg(row, 30) == 7) {
      EXPECT_EQ(found, 0) << "two choices highlighted";
      found = row;
    }
  }
  return found;
}

TEST(MainMenu, UpDownAndSpaceWrap) {
  struct Case {
    const char* name;
    std::vector<RawKey> keys;
    int row;
  };
  // All cases start on row 8, since the file holds one card. Three Downs go 8, 10, 14 and back to
  // 8; one Up goes straight to 14.
  const std::vector<Case> cases = {
      {"Start", {}, 8},
      {"Down", {key::kDown}, 10},
      {"DownDown", {key::kDown, key::kDown}, 14},
      {"DownWrapsToFirst", {key::kDown, key::kDown, key::kDown}, 8},
      {"SpaceActsAsDown", {key::kSpace, key::kSpace}, 14},
      {"SpaceWraps", {key::kSpace, key::kSpace, key::kSpace}, 8},
      {"UpWrapsToQuit", {key::kUp}, 14},
      {"UpUp", {key::kUp, key::kUp}, 10},
      {"LettersDigitsEscDoNothing",
       {key::Char('s'), key::Char('a'), key::Char('q'), key::Char('1'), key::kEsc, key::kLeft,
        key::kF2},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.WriteCards({MakeCard({})});
    t.term.Press(key::kSpace);
    for (RawKey k : c.keys) t.term.Press(k);
    EXPECT_EQ(t.Run(), RunResult::kInputClosed);
    // The Space that left the title page is silent, so the count is that of the case's own keys:
    // seven clicks for the keys that move nothing, none for "Start".
    EXPECT_EQ(Highlighted(t), c.row);
    // Every key read by the menu clicks, and nothing else sounds.
    EXPECT_EQ(t.tones.tones, std::vector<Tone>(c.keys.size(), kClickTone));
    EXPECT_EQ(t.Row(1, 36, 44), "Main Menu");
  }
}

TEST(MainMenu, EscIsAnOrdinaryKeyHere) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kEsc).Press(key::kUp);
  t.Run();
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_EQ(Highlighted(t), 8);  // Esc changed nothing; Up moved from Add
  // Esc and Up click; the title page's Space does not.
  EXPECT_EQ(t.tones.tones.size(), 2u);
}

TEST(MainMenu, NoItemsToSeeRefusal) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kUp).Press(key::kEnter);
  t.Run();
  EXPECT_EQ(t.Row(25, 2, 48), "There are no items to see!     Press any key...");
  EXPECT_EQ(t.Fg(25, 2), kLightRed);
  EXPECT_EQ(t.Bg(25, 2), kBlack);
  EXPECT_EQ(t.Fg(25, 33), kBrown);
  // One click each for Up and Enter, then the buzz of the refusal. The order matters, as the whole
  // vector is compared.
  std::vector<Tone> expected = {kClickTone, kClickTone};
  expected.insert(expected.end(), kErrorBuzzTones.begin(), kErrorBuzzTones.end());
  EXPECT_EQ(t.tones.tones, expected);
}

TEST(MainMenu, AfterTheRefusalAKeyClearsTheLineAndAddIsHighlighted) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kUp).Press(key::kEnter).Press(key::Char('x'));
  t.Run();
  // The refused choice does not stay highlighted: the menu starts afresh and, with no cards,
  // stands on Add.
  EXPECT_EQ(Highlighted(t), 10);
  EXPECT_EQ(t.Row(25, 2, 10), " F1  Help");
  // The key hint ends in column 10; blanks from there to 79 show that no tail of the longer
  // refusal is left behind it.
  EXPECT_EQ(t.Row(25, 11, 79), std::string(69, ' '));
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kAddItem));
}

// File contents that count as n cards. The count comes from the length alone, 300 bytes a record,
// so the filler need not be a readable card.
std::string Records(int n) {
  return std::string(static_cast<std::size_t>(n) * 300, 'x');
}

TEST(MainMenu, NoMoreThan9999Refusal) {
  // 9999 is refused because one more card would pass the limit; 10000 shows that a file already
  // beyond it opens and is refused too.
  for (int count : {9999, 10000}) {
    SCOPED_TRACE(count);
    TestApp t;
    t.dir.Write("Stackard.Dat", Records(count));
    t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter);
    t.Run();
    EXPECT_EQ(t.app().file.RecordCount(), count);
    EXPECT_EQ(t.Row(25, 2, 55), "No more than 9999 items at a time--   Press any key...");
    EXPECT_EQ(t.Fg(25, 2), kLightRed);
    // The refusal's 35 characters and 3 blanks begin in column 2, which puts "Press any key..." at
    // column 40.
    EXPECT_EQ(t.Fg(25, 40), kBrown);
    std::vector<Tone> expected = {kClickTone, kClickTone};
    expected.insert(expected.end(), kErrorBuzzTones.begin(), kErrorBuzzTones.end());
    EXPECT_EQ(t.tones.tones, expected);
  }
}

TEST(MainMenu, After9999RefusalTheFirstChoiceIsHighlighted) {
  TestApp t;
  t.dir.Write("Stackard.Dat", Records(9999));
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter).Press(key::kSpace);
  t.Run();
  // Unlike the refusal on an empty file, this one leads back to the first choice, because there
  // are cards to see.
  EXPECT_EQ(Highlighted(t), 8);
  EXPECT_EQ(t.Row(25, 11, 79), std::string(69, ' '));
  EXPECT_EQ(t.DataFile().size(), 9999u * 300);
}

TEST(MainMenu, BelowTheLimitAddIsNotRefused) {
  TestApp t;
  // The last count at which a card may still be added: it would become number 9999.
  t.dir.Write("Stackard.Dat", Records(9998));
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter);
  t.Run();
  for (const Tone& tone : t.tones.tones) EXPECT_NE(tone.hz, 150);
  EXPECT_NE(t.Row(25, 2, 13), "No more than");
}

TEST(MainMenu, QuitPromptAndItsTones) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter);
  t.Run();
  EXPECT_SCREEN(t.screen(), "main_menu_quit_prompt");
  EXPECT_EQ(t.tones.tones.back(), kErrorClickTone);
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kQuit));
}

TEST(MainMenu, QuitPromptIgnoresOtherKeys) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter);
  t.term.Press(key::kEnter).Press(key::kEsc).Press(key::Char('x')).Press(key::kDown);
  // Alt+Y, Alt+N, Ctrl+Y and Alt+2 (scan code 121) are keys of their own.
  for (RawKey chord : {key::Char('y').With(kModAlt), key::Char('Y').With(kModAlt),
                       key::Char('n').With(kModAlt), CharKey(25), ExtKey(121)})
    t.term.Press(chord);
  // kInputClosed shows that no key was taken for y, and the question still on row 15 that none was
  // taken for n.
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_EQ(t.Row(15, 30, 48), "Are you sure?   y/n");
  EXPECT_EQ(Highlighted(t), 14);
}

TEST(MainMenu, QuitDeclinedWithNOrCapitalN) {
  for (char answer : {'n', 'N'}) {
    SCOPED_TRACE(answer);
    TestApp t;
    t.WriteCards({MakeCard({})});
    t.term.Press(key::kSpace).Press(key::kUp).Press(key::kEnter).Press(key::Char(answer));
    EXPECT_EQ(t.Run(), RunResult::kInputClosed);
    // Columns 30 to 48 are the 19 characters of "Are you sure?   y/n"; declining must blank all of
    // them.
    EXPECT_EQ(t.Row(15, 30, 48), std::string(19, ' '));
    EXPECT_EQ(Highlighted(t), 8);  // with cards: back on the first choice
    EXPECT_EQ(t.Row(25, 2, 10), " F1  Help");
  }
}

TEST(MainMenu, QuitDeclinedOnAnEmptyFileGoesBackToAdd) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter).Press(key::Char('n'));
  t.Run();
  EXPECT_EQ(Highlighted(t), 10);
}

TEST(MainMenu, QuitWithYOrCapitalYEndsAndClearsTheScreen) {
  for (char answer : {'y', 'Y'}) {
    TestApp t;
    t.WriteCards({MakeCard({})});
    t.term.Press(key::kSpace).Press(key::kUp).Press(key::kEnter).Press(key::Char(answer));
    EXPECT_EQ(t.Run(), RunResult::kQuit);
    // The y is the last key queued and has been read, so the program ended by the answer and not
    // for want of input.
    EXPECT_TRUE(t.term.Empty());
    EXPECT_EQ(t.Row(1), std::string(80, ' '));
    EXPECT_EQ(t.Fg(1, 1), kLightGray);
    EXPECT_EQ(t.Bg(1, 1), kBlack);
  }
}

TEST(ProgramEnd, KeepsOrRemovesTheDataFile) {
  struct Case {
    const char* name;
    std::string bytes;
    bool kept;
  };
  // What counts is the number of bytes, not of cards: 100 bytes hold no whole record, yet the file
  // is kept.
  const std::vector<Case> cases = {
      {"EmptyFileRemoved", "", false},
      {"OneCardKept", FileOf({MakeCard({})}), true},
      {"ShortForeignFileKept", std::string(100, 'q'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.dir.Write("Stackard.Dat", c.bytes);
    // The menu opens on the first choice with cards, on Add without: one
    // step to Quit from either.
    t.term.Press(key::kSpace).Press(c.bytes.size() >= 300 ? key::kUp : key::kDown);
    t.term.Press(key::kEnter).Press(key::Char('y'));
    EXPECT_EQ(t.Run(), RunResult::kQuit);
    EXPECT_EQ(t.dir.Exists("Stackard.Dat"), c.kept);
    if (c.kept) {
      EXPECT_EQ(t.DataFile(), c.bytes);
    }
  }
}

TEST(ProgramEnd, FirstRunLeavesNothingOnDisk) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter).Press(key::Char('y'));
  EXPECT_EQ(t.Run(), RunResult::kQuit);
  // The directory must be quite empty, which also rules out a work file under another name.
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.path()));
}

// A closed terminal ends the run like a quit as far as the files go: cards
// are kept byte for byte, and only a file with no bytes at all is removed.
TEST(ProgramEnd, InputClosedKeepsEveryCardAndDropsAnEmptyFile) {
  const std::string one_card = FileOf({MakeCard({})});
  const struct {
    const char* name;
    std::string contents;
    bool kept;
  } kCases[] = {
      {"empty", "", false},
      {"one card", one_card, true},
      {"short file", std::string(100, 'x'), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.dir.Write("Stackard.Dat", c.contents);
    // Nothing follows the Space, so the input closes while the main menu waits, with no quit
    // confirmed.
    t.term.Press(key::kSpace);
    EXPECT_EQ(t.Run(), RunResult::kInputClosed);
    EXPECT_FALSE(t.app().file.IsOpen());
    // ASSERT, because the comparison below needs the file to be there; a failure also skips the
    // remaining cases.
    ASSERT_EQ(t.dir.Exists("Stackard.Dat"), c.kept);
    if (c.kept) {
      EXPECT_EQ(t.DataFile(), c.contents);
    }
  }
}

// F1 over the quit prompt and the two refusals: the help opens at the line
// of the highlighted choice, and once it is closed the prompt or the
// refusal is back and still waits for its key.
TEST(MainMenu, HelpOverThePromptAndTheRefusalsThenTheyGoOn) {
  struct Case {
    const char* name;
    int records;
    std::vector<RawKey> to_prompt;  // from the title page
    int help_line;
    RawKey answer;
    int highlighted;  // after the answer
  };
  const std::vector<Case> cases = {
      {"quit prompt", 1, {key::kUp, key::kEnter}, HelpLineOf(HelpTopic::kQuit), key::Char('n'), 8},
      {"no items to see",
       0,
       {key::kUp, key::kEnter},
       HelpLineOf(HelpTopic::kSeeInventory),
       key::Char('x'),
       10},
      {"no more than 9999",
       9999,
       {key::kDown, key::kEnter},
       HelpLineOf(HelpTopic::kAddItem),
       key::Char('x'),
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings a fresh app to the case's prompt, with F1 and Esc added on request. It only prepares
    // files and queues keys, so more keys can be pressed before Run.
    auto script = [&](TestApp& t, bool help) {
      t.WriteNumberedHelp();
      t.dir.Write("Stackard.Dat", std::string(static_cast<std::size_t>(c.records) * 300, 'x'));
      t.term.Press(key::kSpace);
      for (RawKey k : c.to_prompt) t.term.Press(k);
      if (help) t.term.Press(key::kF1).Press(key::kEsc);
    };
    TestApp opened;
    script(opened, false);
    // F1 is the last key, so the run ends with the help still open.
    opened.term.Press(key::kF1);
    opened.Run();
    const std::string top = "Line " + std::to_string(c.help_line);
    EXPECT_EQ(opened.Row(6, 12, 11 + static_cast<int>(top.size())), top);

    TestApp plain, closed;
    script(plain, false);
    script(closed, true);
    plain.Run();
    closed.Run();
    // Every cell is compared with a run that never opened the help, so anything the help left
    // behind would show.
    EXPECT_EQ(closed.screen().Cells(), plain.screen().Cells());

    TestApp answered;
    script(answered, true);
    answered.term.Press(c.answer);
    // The answer comes after the help was closed; it works only if the prompt is still waiting for
    // it.
    EXPECT_EQ(answered.Run(), RunResult::kInputClosed);
    EXPECT_EQ(Highlighted(answered), c.highlighted);
    EXPECT_EQ(answered.Row(15, 30, 48), std::string(19, ' '));
    EXPECT_EQ(answered.Row(25, 2, 10), " F1  Help");
    EXPECT_EQ(answered.Row(25, 11, 79), std::string(69, ' '));
  }
}

// --- start-up ---

TEST(StartUp, ADosFileInCapitalsIsUsedAndKept) {
  TestApp t;
  t.dir.Write("STACKARD.DAT", FileOf({MakeCard({}), MakeCard({})}));
  t.term.Press(key::kSpace).Press(key::kUp).Press(key::kEnter).Press(key::Char('y'));
  EXPECT_EQ(t.Run(), RunResult::kQuit);
  EXPECT_EQ(t.app().file.RecordCount(), 2);
  EXPECT_TRUE(t.dir.Exists("STACKARD.DAT"));
  // A single directory entry means that no second data file was made beside the one in capitals.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(StartUp, AFileThatCannotBeOpenedIsFatalBeforeAnythingIsShown) {
  TestApp t;
  // A directory under the data file's name makes the opening fail.
  std::filesystem::create_directory(t.dir / "Stackard.Dat");
  t.term.Press(key::kSpace);
  try {
    t.Run();
    FAIL() << "no FatalError";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("Stackard.Dat"), std::string::npos);
  }
  EXPECT_EQ(t.term.presents, 0);
  // The Space is still queued: the failure came before any key was read.
  EXPECT_EQ(t.term.Left(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(t.dir / "Stackard.Dat"));
}

TEST(StartUp, ADataFileOfOddLengthOpensAndCountsWholeRecords) {
  TestApp t;
  t.dir.Write("Stackard.Dat", std::string(650, 'x'));
  t.Run();
  // 650 bytes are two records of 300 and 50 bytes over. The rest is not counted, but it is not cut
  // off either.
  EXPECT_EQ(t.app().file.RecordCount(), 2);
  EXPECT_EQ(t.DataFile().size(), 650u);
}

TEST(StartUp, EventStatesOnTheTitlePage) {
  TestApp t;
  t.Run();
  // F1 already works while the title page waits, whereas Esc is an ordinary key there.
  EXPECT_EQ(t.app().ui.keyboard.Help(), TrapState::kArmed);
  EXPECT_EQ(t.app().ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_EQ(t.app().ui.help_topic_line, HelpLineOf(HelpTopic::kTitlePage));
}

}  // namespace
}  // namespace stackard::testing
