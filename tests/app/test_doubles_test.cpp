// The test doubles against the real thing: a screen called directly on a
// DirectUi must see F1 and Esc do what they do in the application.

#include <gtest/gtest.h>

#include "support/direct_ui.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

// What an Esc leaves behind: the entry flags, the event, the cursor.
struct AfterEsc {
  bool abandoned = false;
  bool add_entry_active = true, search_entry_active = true;
  TrapState escape = TrapState::kArmed;
  bool cursor_visible = true;
  CursorShape shape = CursorShape::kHalfBlock;

  friend bool operator==(const AfterEsc&, const AfterEsc&) = default;
};

// Esc struck in the middle of an entry with both flags set, the cursor shown
// as a half block.
AfterEsc StrikeEsc(Ui& ui, ScriptedTerminal& term, FixedClock& clock) {
  ui.add_entry_active = true;
  ui.search_entry_active = true;
  ui.screen.ShowCursor(true);
  ui.screen.SetCursorShape(CursorShape::kHalfBlock);
  ui.keyboard.SetEscape(TrapState::kArmed);
  term.Ahead(key::kEsc);
  clock.ms += 1000;  // the keyboard looks at the terminal again
  AfterEsc a;
  try {
    ui.keyboard.Poll();
  } catch (const AbandonToMainMenu&) {
    a.abandoned = true;
  }
  a.add_entry_active = ui.add_entry_active;
  a.search_entry_active = ui.search_entry_active;
  a.escape = ui.keyboard.Escape();
  a.cursor_visible = ui.screen.CursorVisible();
  a.shape = ui.screen.Shape();
  return a;
}

TEST(TestDoubles, DirectUisEscDoesWhatTheApplicationsDoes) {
  TestApp t;
  t.Run();  // the title page, where the script runs dry
  const AfterEsc app = StrikeEsc(t.app().ui, t.term, t.clock);
  EXPECT_TRUE(app.abandoned);
  EXPECT_FALSE(app.add_entry_active);

  DirectUi d;
  const AfterEsc direct = StrikeEsc(d.ui, d.term, d.clock);
  EXPECT_EQ(direct.abandoned, app.abandoned);
  EXPECT_EQ(direct.add_entry_active, app.add_entry_active);
  EXPECT_EQ(direct.search_entry_active, app.search_entry_active);
  EXPECT_EQ(direct.escape, app.escape);
  EXPECT_EQ(direct.cursor_visible, app.cursor_visible);
  EXPECT_EQ(direct.shape, app.shape);
}

}  // namespace
}  // namespace stackard::testing
