/*
 * Each test queues its keys before Run, which feeds them to the application until it quits or the
 * keys run out, so the checks read the last screen drawn.
 */
#include <gtest/gtest.h>

#include "support/test_app.h"

namespace stackard::testing {
namespace {

TEST(TitlePage, ShowsTitleBarBoxesAndManualHint) {
  TestApp t;
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_EQ(t.Row(1, 2, 15), "Stackard v2.3b");
  EXPECT_EQ(t.Fg(1, 2), 13);
  EXPECT_EQ(t.Fg(1, 11), 5);
  EXPECT_EQ(t.Row(1, 35, 44), "Title Page");
  EXPECT_EQ(t.Fg(1, 35), 14);
  EXPECT_EQ(t.Row(1, 72, 79), "03-05-90");
  EXPECT_EQ(t.Row(20, 33, 48), "Press any key...");
  EXPECT_EQ(t.Row(25, 2, 12), " F1  Manual");
  EXPECT_EQ(t.Bg(25, 2), 7);
  EXPECT_EQ(t.Fg(25, 6), 6);
  // 201 and 188 are code page 437's double-line corners, top left and bottom right.
  EXPECT_EQ(t.screen().At(5, 30).ch, 201);
  EXPECT_EQ(t.screen().At(16, 50).ch, 188);
}

TEST(MainMenu, EmptyInventoryOpensOnAddAndRefusesListing) {
  TestApp t;
  t.term.Press(key::kSpace);   // leave the title page
  t.term.Press(key::kUp);      // to "See current inventory"
  t.term.Press(key::kEnter);
  // No key follows Enter, so the run ends with the refusal still on screen.
  t.Run();
  EXPECT_EQ(t.Row(25, 2, 48), "There are no items to see!     Press any key...");
  EXPECT_EQ(t.Fg(25, 2), 12);
  EXPECT_EQ(t.Fg(25, 33), 6);
}

TEST(MainMenu, QuitWithYDeletesEmptyFile) {
  TestApp t;
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter).Press(key::Char('x')).Press(
      key::Char('Y'));
  // kQuit, not kInputClosed, shows that the keys ended the program rather than ran out.
  EXPECT_EQ(t.Run(), RunResult::kQuit);
  EXPECT_FALSE(t.dir.Exists("Stackard.Dat"));
}

}  // namespace
}  // namespace stackard::testing
