// The screen goldens themselves: every byte and colour survives the text
// file, a difference is told by row, column and colour, and the update
// switch rewrites the file.

#include "support/golden.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

// Every byte once, in 62 colours (the most one golden can tell apart), the
// cursor shown.
ScreenShot EveryByte() {
  ScreenShot s;
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    s.cells[i].ch = static_cast<std::uint8_t>(i % 256);
    // Foreground and background together stay distinct for all 62 values of n: 5 and 37 both give
    // foreground 5, but backgrounds 0 and 4.
    const int n = static_cast<int>(i % 62);
    s.cells[i].attr = MakeAttr(n % 32, n / 8);
  }
  s.cursor_visible = true;
  s.cursor_row = 25;
  s.cursor_col = 80;
  s.shape = CursorShape::kHalfBlock;
  return s;
}

// Goes out through GoldenText and back through ParseGolden. Cells and cursor fields are also
// compared directly, so the test does not rest on GoldenDiff alone, whose empty string means no
// difference.
TEST(Golden, EveryByteColourAndTheCursorSurviveTheText) {
  const ScreenShot shot = EveryByte();
  std::string error;
  std::optional<ScreenShot> back = ParseGolden(GoldenText(shot), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->cells, shot.cells);
  EXPECT_EQ(GoldenDiff(shot, *back), "");
  EXPECT_TRUE(back->cursor_visible);
  EXPECT_EQ(back->cursor_row, 25);
  EXPECT_EQ(back->cursor_col, 80);
  EXPECT_EQ(back->shape, CursorShape::kHalfBlock);
}

// Pins the layout a person reads in the file: numbered text rows, then a colour map of the same
// shape, then the legend and the cursor line. The bytes C9 CD BB must come out as box-drawing
// characters, and byte 0 as a visible symbol.
TEST(Golden, TheFileReadsAsTheScreen) {
  TextScreen screen;
  screen.Clear();
  screen.Print(1, 2, "Stackard v2.3b", 15, 1);
  screen.Print(3, 5, "\xC9\xCD\xBB", 14, 0);
  screen.At(4, 5).ch = 0;
  screen.Print(5, 1, "blinks", 30, 4);
  const std::string text = GoldenText(ShotOf(screen));
  EXPECT_TRUE(text.starts_with("screen\n 1| Stackard v2.3b "));
  EXPECT_NE(text.find("\n 3|    \u2554\u2550\u2557 "), std::string::npos);
  EXPECT_NE(text.find("\n 4|    \u2400 "), std::string::npos);  // not a blank
  // The title has 14 characters from column 2, so the map shows one a, fourteen b and then a
  // again.
  EXPECT_NE(text.find("\ncolours\n 1|abbbbbbbbbbbbbbaaaa"), std::string::npos);
  // Letters are given out in the order the colours first appear, reading from the top left.
  // Foreground 30 is yellow (14) plus 16 for blinking.
  EXPECT_NE(text.find("\na = 7 on 0  light gray on black\nb = 15 on 1  white on blue\n"
                      "c = 14 on 0  yellow on black\nd = 30 on 4  blinking yellow on red\n"
                      "cursor hidden\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("cursor hidden\n"));
}

// Row 23 differs in text and row 10 in colour alone, so each kind of report is tested apart from
// the other.
TEST(Golden, ADifferenceIsToldByRowColumnsAndColour) {
  TextScreen a, b;
  a.Print(23, 6, "Note:", 14, 0);
  b.Print(23, 6, "Nate:", 14, 0);
  b.Print(10, 17, "Aaron", 7, 0);
  a.Print(10, 17, "Aaron", 11, 0);
  a.ShowCursor(true);
  a.Locate(10, 17);
  const std::string diff = GoldenDiff(ShotOf(a), ShotOf(b));
  EXPECT_NE(diff.find("row 23 text\n  expected |     Note:"), std::string::npos) << diff;
  EXPECT_NE(diff.find("\n  actual   |     Nate:"), std::string::npos) << diff;
  // The changed letter is in column 7. The label and its bar take 12 characters and six more cells
  // come before the letter, hence 18 blanks before the caret.
  EXPECT_NE(diff.find("\n" + std::string(18, ' ') + "^\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("row 10 columns 17-21 colour: expected 11 on 0 (light cyan on black), "
                      "actual 7 on 0 (light gray on black)"),
            std::string::npos)
      << diff;
  EXPECT_NE(diff.find("cursor: expected 10 17 underline, actual hidden"), std::string::npos)
      << diff;
  // Rows that agree are not reported. The blank after the 1 keeps "row 10" from matching here.
  EXPECT_EQ(diff.find("row 1 "), std::string::npos) << diff;
}

// The update switch on or off for its lifetime, whatever the run was given,
// and the run's own setting back afterwards: these cases hold under
// STACKARD_UPDATE_GOLDENS=1 as well.
class UpdateSwitch {
 public:
  explicit UpdateSwitch(bool on) {
    if (const char* v = std::getenv(kName)) was_ = v;
    if (on) {
      setenv(kName, "1", 1);
    } else {
      unsetenv(kName);
    }
  }
  ~UpdateSwitch() {
    if (was_) {
      setenv(kName, was_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  UpdateSwitch(const UpdateSwitch&) = delete;
  UpdateSwitch& operator=(const UpdateSwitch&) = delete;

 private:
  static constexpr const char* kName = "STACKARD_UPDATE_GOLDENS";
  std::optional<std::string> was_;
};

TEST(Golden, TheUpdateSwitchWritesTheFileAndAMissingOneFails) {
  TempDir dir;
  const std::string path = (dir / "screen.txt").string();
  TextScreen screen;
  screen.Print(1, 1, "written");
  {
    UpdateSwitch off(false);
    EXPECT_FALSE(MatchesGoldenFile(ShotOf(screen), path));
  }
  {
    UpdateSwitch on(true);
    EXPECT_TRUE(MatchesGoldenFile(ShotOf(screen), path));
  }
  EXPECT_EQ(dir.Read("screen.txt"), GoldenText(ShotOf(screen)));
  UpdateSwitch off(false);
  EXPECT_TRUE(MatchesGoldenFile(ShotOf(screen), path));

  screen.Print(1, 1, "changed");
  ::testing::AssertionResult r = MatchesGoldenFile(ShotOf(screen), path);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("STACKARD_UPDATE_GOLDENS=1 rewrites it"),
            std::string::npos);
}

// Under the switch a golden that still holds the screen keeps its bytes,
// its comment lines included; one that does not is written anew.
TEST(Golden, TheUpdateSwitchRewritesOnlyTheScreensThatChanged) {
  TempDir dir;
  TextScreen same, changed;
  same.Print(3, 4, "same");
  changed.Print(3, 4, "new!");
  const std::string kept = "# drawn by hand\n" + GoldenText(ShotOf(same));
  dir.Write("same.txt", kept);
  dir.Write("changed.txt", kept);
  UpdateSwitch on(true);
  EXPECT_TRUE(MatchesGoldenFile(ShotOf(same), (dir / "same.txt").string()));
  EXPECT_TRUE(MatchesGoldenFile(ShotOf(changed), (dir / "changed.txt").string()));
  EXPECT_EQ(dir.Read("same.txt"), kept);
  EXPECT_EQ(dir.Read("changed.txt"), GoldenText(ShotOf(changed)));
}

// Cases that share a golden cannot rewrite it with two different screens.
TEST(Golden, TheUpdateSwitchRefusesTwoScreensForOneFile) {
  TempDir dir;
  const std::string path = (dir / "shared.txt").string();
  TextScreen one, other;
  other.Print(2, 1, "other");
  ::testing::AssertionResult r = ::testing::AssertionSuccess();
  {
    UpdateSwitch on(true);
    EXPECT_TRUE(MatchesGoldenFile(ShotOf(one), path));
    EXPECT_TRUE(MatchesGoldenFile(ShotOf(one), path));
    r = MatchesGoldenFile(ShotOf(other), path);
  }
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("row 2 text"), std::string::npos) << r.message();
}

// The golden of an untouched screen is the hardest case, since a lenient parser could fill in what
// is lost with blanks and still seem right.
TEST(Golden, AMangledFileIsRefusedNotReadAsBlank) {
  std::string text = GoldenText(ShotOf(TextScreen{}));
  std::string error;
  EXPECT_FALSE(ParseGolden(text.substr(0, text.size() / 2), &error));
  std::string short_row = text;
  short_row.erase(short_row.find("|\n"), 1);  // row 1 loses a cell
  EXPECT_FALSE(ParseGolden(short_row, &error));
  EXPECT_NE(error.find("row 1"), std::string::npos) << error;
}

}  // namespace
}  // namespace stackard::testing
