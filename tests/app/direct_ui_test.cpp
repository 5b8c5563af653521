#include <gtest/gtest.h>

#include "cards/add_item.h"
#include "support/direct_ui.h"

namespace stackard::testing {
namespace {

// Screens called directly must leave by Esc as they do in the program: a
// double that forgot the add form's flag would let the next help screen
// arm Esc and show the cursor on the main menu.
TEST(DirectUi, EscOnTheAddFormLeavesItAsTheProgramDoes) {
  DirectUi d;
  d.WriteCards({Named("Aaron, Hank")});
  const std::string before = d.DataFile();
  EntryDraft draft;
  d.term.Press(key::Char('1')).Press(key::Char('9')).Press(key::kEsc);
  EXPECT_THROW(AddItem(d.ui, d.file, draft), AbandonToMainMenu);
  EXPECT_FALSE(d.ui.add_entry_active);
  EXPECT_FALSE(d.ui.search_entry_active);
  EXPECT_EQ(d.ui.keyboard.Escape(), TrapState::kOff);
  EXPECT_FALSE(d.screen().CursorVisible());
  EXPECT_EQ(d.screen().Shape(), CursorShape::kUnderline);
  EXPECT_EQ(d.DataFile(), before);
}

}  // namespace
}  // namespace stackard::testing
