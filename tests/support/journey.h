#pragma once
// Whole journeys through the real application: a run on three cards (or
// others) with the numbered help file, scripted from the title page on, and
// what the journeys look at on the screen.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/bare_ui.h"
#include "support/form_keys.h"
#include "support/golden.h"
#include "support/test_app.h"
#include "support/test_helpers.h"

namespace stackard::testing {

// Three cards whose order by Team (3, 2, 1) differs from the file order.
inline CardRecord Zorn() {
  return MakeCard({.year = "1990",
                   .company = "Fleer",
                   .type_set = "Update",
                   .number = "7",
                   .quantity = 2,
                   .player = "Zorn, Al",
                   .team = "New York Yankees",
                   .position = "Shortstop",
                   .phrases = "rookie",
                   .comments = "corner worn"});
}
inline CardRecord Maddux() {
  return MakeCard({.year = "1991",
                   .company = "Donruss",
                   .number = "31",
                   .quantity = 5,
                   .player = "Maddux, Greg",
                   .team = "BRAVES",
                   .position = "Pitcher"});
}
inline CardRecord Aaron() {
  return MakeCard({.year = "1989",
                   .company = "Topps",
                   .type_set = "Standard Issue",
                   .number = "1",
                   .quantity = 12,
                   .player = "Aaron, Hank",
                   .team = "Atlanta Braves",
                   .position = "Right Field",
                   .phrases = "home runs",
                   .comments = "signed"});
}
inline std::vector<CardRecord> Teams() {
  return {Zorn(), Maddux(), Aaron()};
}

inline constexpr int kPlayerOffset = 59, kPlayerWidth = 30;

inline const std::string kModifiedNote =
    "This list has been modified and may not be in correct order now";
inline const std::string kInsNote = "Press the  Ins  key to see the given parameters for this list";

// The tones of the delete question.
inline const std::vector<Tone> kDeleteBeeps = {{800, 144}, {32000, 112}, {800, 144}};

// A run of the application on `cards` with the numbered help file; the
// script starts by leaving the title page.
struct Journey {
  explicit Journey(const std::vector<CardRecord>& cards = Teams(),
                   const std::string& file_name = "Stackard.Dat") {
    t.WriteNumberedHelp();
    t.dir.Write(file_name, FileOf(cards));
    Keys({key::kSpace});
  }
  Journey& Keys(std::initializer_list<RawKey> keys) {
    for (RawKey k : keys) t.term.Press(k);
    return *this;
  }
  Journey& Type(std::string_view text) {
    t.term.Type(text);
    return *this;
  }
  Journey& Repeat(RawKey k, int times) {
    for (int i = 0; i < times; ++i) t.term.Press(k);
    return *this;
  }
  // From the main menu: All items sorted by Team.
  Journey& TeamListing() {
    return Keys({key::kEnter, key::kEnter}).Repeat(key::kDown, 4).Keys({key::kEnter});
  }
  // From the main menu: Certain items with Team filled in, the other rows empty.
  Journey& Search(std::string_view team) {
    Keys({key::kEnter, key::kDown, key::kEnter}).Repeat(key::kEnter, RowsBefore(Field::kTeam));
    return Type(team).Repeat(key::kEnter, RowsFrom(Field::kTeam));
  }
  // F4, the highlight moved down `downs` rows, Enter, a new text replacing the old.
  Journey& Modify(int downs, std::string_view text) {
    Keys({key::kF4}).Repeat(key::kDown, downs).Keys({key::kEnter});
    return Type(text).Keys({key::kEnter});
  }
  // `check` looks at the application where it next waits for a key.
  Journey& Checkpoint(const std::function<void(TestApp&)>& check) {
    t.term.Checkpoint([this, check] { check(t); });
    return *this;
  }
  TestApp& Run() {
    t.Run();
    return t;
  }
  TestApp t;
};

// The screen where a run ends.
inline ScreenCells ScreenAfter(const std::function<void(Journey&)>& script) {
  Journey j;
  script(j);
  return j.Run().screen().Cells();
}

// The browser's key line, columns 2 to 78 as its golden shows them: what
// lies right of it may be left over from a prompt.
inline void ExpectKeyLine(const TestApp& t) {
  const ScreenShot browser = Golden("journey_browser_first_by_team");
  for (int col = 2; col <= 78; ++col) {
    const Cell want = browser.cells[static_cast<std::size_t>((kRows - 1) * kCols + col - 1)];
    EXPECT_EQ(t.screen().At(kRows, col), want) << "key line, column " << col;
  }
}

inline void ExpectCounter(const TestApp& t, const std::string& text) {
  EXPECT_EQ(t.Row(1, 68, 79), text);
  EXPECT_EQ(t.Fg(1, 68), 13);
  EXPECT_EQ(t.Fg(1, 79), 13);
}

inline std::string PlayerShown(const TestApp& t) {
  return t.Row(10, 17, 16 + kPlayerWidth);
}

}  // namespace stackard::testing
