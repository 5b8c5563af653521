// The tones each signal hands to the speaker.

#include <gtest/gtest.h>

#include <vector>

#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "tui/primitives.h"
#include "tui/ui.h"

namespace stackard::testing {
namespace {

// Ui is built from the other three members, and members are built in the order they are declared,
// so it must stay last.
struct Signals {
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui{term, tones, clock};
};

TEST(Tones, EachSignalQueuesItsTones) {
  struct Case {
    const char* name;
    void (*sound)(Ui&);
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      {"KeyClick", KeyClick, {{4000, 1}}},
      {"ErrorClick", ErrorClick, {{400, 6}}},
      {"ErrorBuzz", ErrorBuzz, {{150, 32}, {32000, 64}, {110, 128}}},
  };
  // Each signal gets its own fixture, so its list holds no tones from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Signals s;
    c.sound(s.ui);
    EXPECT_EQ(s.tones.tones, c.tones);
    EXPECT_EQ(s.term.bells, 0);
  }
}

// A function key clicks just as a letter does, one tone for each read.
TEST(Tones, EveryKeyReadByGetKeyClicks) {
  Signals s;
  s.term.Press(key::Char('x')).Press(key::kF8);
  GetKey(s.ui);
  EXPECT_EQ(s.tones.tones, (std::vector<Tone>{{4000, 1}}));
  GetKey(s.ui);
  EXPECT_EQ(s.tones.tones, (std::vector<Tone>{{4000, 1}, {4000, 1}}));
}

TEST(Tones, WaitAnyKeyIsSilent) {
  Signals s;
  s.term.Press(key::Char('x'));
  WaitAnyKey(s.ui);
  EXPECT_TRUE(s.tones.tones.empty());
}

// The length is ticks times 32, rounded, and never less than 1: 0.2 gives 6.4 and so 6, 0.05 gives
// 1.6 and so 2, and 0 still gives 1.
TEST(Tones, LengthsRoundToNearestThirtySecondOfATickAtLeastOne) {
  struct Case {
    double ticks;
    int units;
  };
  const Case cases[] = {{0.2, 6}, {0.01, 1}, {4.5, 144}, {3.5, 112}, {1, 32},   {2, 64},
                        {4, 128}, {8, 256},  {0, 1},     {0.04, 1},  {0.05, 2}, {0.5, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(MakeTone(800, c.ticks), (Tone{800, c.units}));
  }
}

// The buzz has three tones but rings once for each call. The two clicks do not fall back on the
// bell, so the count stays at 2.
TEST(Tones, ErrorBuzzRingsTheBellOncePerRefusalWithoutASoundDevice) {
  Signals s;
  s.tones.available = false;
  ErrorBuzz(s.ui);
  EXPECT_EQ(s.term.bells, 1);
  ErrorBuzz(s.ui);
  EXPECT_EQ(s.term.bells, 2);
  ErrorClick(s.ui);
  KeyClick(s.ui);
  EXPECT_EQ(s.term.bells, 2);
}

}  // namespace
}  // namespace stackard::testing
