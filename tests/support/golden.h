#pragma once
// Screens kept as text files under tests/goldens/: the 25 rows as glyphs, a
// colour key per cell with its legend, and the cursor. A test compares the
// screen with its file cell by cell; with STACKARD_UPDATE_GOLDENS=1 in the
// environment it writes the file instead, for a change that is meant (a
// file that still holds the screen is left untouched).
//
//   screen
//    1|Stackard v2.3b ...                                            |
//   ...
//   colours
//    1|aaaaaaaaaaaaaaaabbbb...                                       |
//   ...
//   a = 15 on 1  white on blue
//   cursor 10 17 underline            (or: cursor hidden)

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace stackard::testing {

// What a golden holds: every cell and the cursor.
struct ScreenShot {
  ScreenCells cells{};
  bool cursor_visible = false;
  int cursor_row = 1, cursor_col = 1;
  CursorShape shape = CursorShape::kUnderline;
};

ScreenShot ShotOf(const TextScreen& screen);
ScreenShot ShotOf(const ScreenCells& cells);  // a presented screen: no cursor

std::string GoldenText(const ScreenShot& shot);
// Nothing, with the reason in `error` (when given), when `text` is not a golden.
std::optional<ScreenShot> ParseGolden(std::string_view text, std::string* error);
// The differences, for a reader; empty when there are none.
std::string GoldenDiff(const ScreenShot& expected, const ScreenShot& actual);

// tests/goldens/<name>.txt in the source tree.
std::string GoldenPath(const std::string& name);
// That golden read back; a test fails (and gets a blank screen) when it
// cannot be read.
ScreenShot Golden(const std::string& name);

// Compares with (or, under the update switch, rewrites) the golden at `path`.
::testing::AssertionResult MatchesGoldenFile(const ScreenShot& actual, const std::string& path);
// The same for tests/goldens/<name>.txt.
inline ::testing::AssertionResult MatchesGolden(const ScreenShot& actual, const std::string& name) {
  return MatchesGoldenFile(actual, GoldenPath(name));
}
inline ::testing::AssertionResult MatchesGolden(const TextScreen& screen, const std::string& name) {
  return MatchesGolden(ShotOf(screen), name);
}

}  // namespace stackard::testing

// EXPECT_SCREEN(t.screen(), "browser_first_card");
#define EXPECT_SCREEN(screen, name) EXPECT_TRUE(::stackard::testing::MatchesGolden(screen, name))
#define ASSERT_SCREEN(screen, name) ASSERT_TRUE(::stackard::testing::MatchesGolden(screen, name))
