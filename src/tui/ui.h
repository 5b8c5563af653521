#pragma once
// What every screen draws on and reads from, and the few program-wide
// values of the shell that every screen touches.

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "tui/keyboard.h"

namespace stackard {

// The whole-screen save areas, each kept for one use.
enum class ScreenSlot {
  kSearchValues,  // the search values as typed, shown again by Ins in the browser
  kUnderValues,   // the browser while Ins shows the search values over it
  kUnderHelp,     // whatever screen the help window is opened over
};
inline constexpr int kScreenSlotCount = 3;

struct Ui {
  Ui(Terminal& t, Speaker& s, Clock& c)
      : terminal(t), speaker(s), clock(c), keyboard(t, screen, c) {}

  Terminal& terminal;
  Speaker& speaker;
  Clock& clock;
  TextScreen screen;
  Keyboard keyboard;
  std::array<ScreenCells, kScreenSlotCount> slots{};  // saved screens, by ScreenSlot
  const ScreenCells& Saved(ScreenSlot slot) const {
    return slots.at(static_cast<std::size_t>(slot));
  }

  // Line of the help text at which F1 opens the help screen.
  int help_topic_line = 1;
};

}  // namespace stackard
