// A terminal of 24 rows shows every row but the 24th, so nothing but the
// title bar's lower rule may ever stand there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/form_keys.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

TEST(ShortTerminal, RowTwentyFourHoldsNothingButTheLowerRule) {
  const RawKey kF1 = key::kF1, kEsc = key::kEsc, kEnter = key::kEnter, kDown = key::kDown;
  std::vector<RawKey> keys = {
      key::kSpace,                                            // main menu
      kEnter,      kEnter, kDown,    kDown,          kDown,   // all items, sorted by team
      kDown,       kEnter, kF1,      key::kPgDn,     kEsc,    // the browser, the help over it
      key::kF4,    kDown,  kEnter,   key::Char('Z'), kEnter,  // a field modified
      key::kF2,    kEsc,   key::kF8, key::Char('n'),          // print choice, delete question
      kEsc,                                                   // main menu
      kDown,       kEnter, kF1,      kEsc,           kEsc,    // the add form, abandoned
      key::kUp,    kEnter, kDown,    kEnter,                  // certain items
  };
  for (int i = 0; i < RowsBefore(Field::kTeam); ++i) keys.push_back(kEnter);
  for (char c : std::string("braves")) keys.push_back(key::Char(c));
  for (int i = 0; i < RowsFrom(Field::kTeam); ++i) keys.push_back(kEnter);
  for (RawKey k : {key::kIns, key::Char('q'), kEsc, kDown, kDown, kEnter, key::Char('n')}) {
    keys.push_back(k);
  }

  const std::string blank(80, ' ');
  const std::string rule = " " + std::string(78, '\xCD') + " ";
  for (std::size_t n = 0; n <= keys.size(); ++n) {
    TestApp t;
    t.WriteNumberedHelp();
    t.WriteCards({MakeCard({.player = "Aaron, Hank", .team = "Atlanta Braves"}),
                  MakeCard({.year = "1991", .player = "Maddux, Greg", .team = "BRAVES"})});
    for (std::size_t i = 0; i < n; ++i) t.term.Press(keys[i]);
    t.Run();
    std::string row = t.Row(24);
    EXPECT_TRUE(row == blank || row == rule) << "after " << n << " keys: " << row;
    if (t.screen().CursorVisible()) {
      EXPECT_NE(t.screen().CursorRow(), 24) << n;
    }
  }
}

}  // namespace
}  // namespace stackard::testing
