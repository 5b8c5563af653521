// The test doubles against the real thing: a screen called directly on a
// DirectUi must see F1 and Esc do what they do in the application.

#include <gtest/gtest.h>

#include <functional>

#include "cards/add_item.h"
#include "support/direct_ui.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

// What an Esc leaves behind: the event, the cursor.
struct AfterEsc {
  bool abandoned = false;
  TrapState escape = TrapState::kArmed;
  bool cursor_visible = true;
  CursorShape shape = CursorShape::kHalfBlock;

  friend bool operator==(const AfterEsc&, const AfterEsc&) = default;
};

// Runs `body`, which is to end in an Esc, and looks at what it left.
AfterEsc Observe(Ui& ui, const std::function<void()>& body) {
  AfterEsc a;
  try {
    body();
  } catch (const AbandonToMainMenu&) {
    a.abandoned = true;
  }
  a.escape = ui.keyboard.Escape();
  a.cursor_visible = ui.screen.CursorVisible();
  a.shape = ui.screen.Shape();
  return a;
}

// Esc struck in the middle of an entry, the cursor shown as a half block.
AfterEsc StrikeEsc(Ui& ui, ScriptedTerminal& term, FixedClock& clock) {
  ui.screen.ShowCursor(true);
  ui.screen.SetCursorShape(CursorShape::kHalfBlock);
  ui.keyboard.SetEscape(TrapState::kArmed);
  term.Ahead(key::kEsc);
  clock.ms += 1000;  // the keyboard looks at the terminal again
  return Observe(ui, [&] { ui.keyboard.Poll(); });
}

// What the direct UI is left with, against what the application's own
// handler leaves; a double that left Esc armed or the cursor shown would
// carry them into the main menu.
void ExpectSameAsTheApplication(const AfterEsc& direct, const AfterEsc& app) {
  EXPECT_EQ(direct.abandoned, app.abandoned);
  EXPECT_EQ(direct.escape, app.escape);
  EXPECT_EQ(direct.cursor_visible, app.cursor_visible);
  EXPECT_EQ(direct.shape, app.shape);
}

TEST(TestDoubles, DirectUisEscDoesWhatTheApplicationsDoes) {
  TestApp t;
  t.Run();  // the title page, where the script runs dry
  const AfterEsc app = StrikeEsc(t.app().ui, t.term, t.clock);
  EXPECT_TRUE(app.abandoned);
  EXPECT_EQ(app.escape, TrapState::kOff);
  EXPECT_FALSE(app.cursor_visible);
  EXPECT_EQ(app.shape, CursorShape::kUnderline);

  {
    SCOPED_TRACE("struck while the keyboard is polled mid-entry");
    DirectUi d;
    ExpectSameAsTheApplication(StrikeEsc(d.ui, d.term, d.clock), app);
  }
  {
    // A screen called directly leaves by Esc as it does in the program, and
    // the file is untouched.
    SCOPED_TRACE("struck on the add form");
    DirectUi d;
    d.WriteCards({Named("Aaron, Hank")});
    const std::string before = d.DataFile();
    EntryDraft draft;
    d.term.Press(key::Char('1')).Press(key::Char('9')).Press(key::kEsc);
    ExpectSameAsTheApplication(Observe(d.ui, [&] { AddItem(d.ui, d.file, draft); }), app);
    EXPECT_EQ(d.DataFile(), before);
  }
}

}  // namespace
}  // namespace stackard::testing
