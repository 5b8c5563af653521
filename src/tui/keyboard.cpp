/*
 * Turns what the terminal delivers into ordinary keys for the screens, while help and escape
 * presses are diverted to their bound actions. Fresh keystrokes are offered to the traps; those
 * not taken are either returned by Wait or queued in order for a later Wait. Queued pastes keep
 * their texts in a second queue, so the two must grow and shrink together.
 */
#include "tui/keyboard.h"

#include <algorithm>
#include <optional>

#include "platform/key_table.h"
#include "platform/text_screen.h"

namespace stackard {

namespace {
// The steps of a pause, so that a trapped key is served within a frame.
constexpr int kPauseStepMs = 10;
}  // namespace

// F1 with any modifiers (Shift+F1 counts as F1).
bool IsHelpKey(const RawKey& key) {
  return key.Plain() == key::kF1;
}

// Esc only without Shift, Ctrl or Alt.
bool IsEscapeKey(const RawKey& key) {
  return key == key::kEsc;
}

Keyboard::Keyboard(Terminal& terminal, const TextScreen& screen, Clock& clock)
    : terminal_(terminal), screen_(screen), clock_(clock) {}

void Keyboard::Event::Run() {
  if (action) action();
}

void Keyboard::Event::Set(TrapState s) {
  // The new state is stored before the action runs, because the action may throw and leave this
  // call early.
  state = s;
  if (s == TrapState::kOff) pending = false;
  if (s == TrapState::kArmed && pending) {
    pending = false;
    Run();
  }
}

bool Keyboard::Event::Take() {
  if (state == TrapState::kOff) return false;
  // Several presses while held leave a single flag, so the action runs once on arming.
  if (state == TrapState::kHeld) {
    pending = true;
  } else {
    Run();
  }
  return true;
}

bool Keyboard::Trap(const RawKey& key) {
  if (IsHelpKey(key)) return help_.Take();
  if (IsEscapeKey(key)) return escape_.Take();
  return false;
}

void Keyboard::Present() {
  terminal_.Present(screen_);
  last_present_ms_ = clock_.CoarseMs();
}

RawKey Keyboard::Wait() {
  for (;;) {
    // Queued keys have passed the traps already and are not offered to them again.
    if (!ahead_.empty()) {
      RawKey k = ahead_.front();
      ahead_.pop_front();
      if (k == key::kPaste) {
        paste_ = std::move(pastes_.front());
        pastes_.pop_front();
        return k;
      }
      return ShiftFolded(k);
    }
    Present();
    std::optional<RawKey> key = terminal_.ReadKey(-1);
    if (key == key::kPaste) {
      paste_ = terminal_.TakePaste();
      return *key;
    }
    // A trapped key is used up here, and the loop shows the screen again before it waits on.
    if (key && !Trap(*key)) return ShiftFolded(*key);
  }
}

void Keyboard::Keep(const RawKey& key) {
  if (key == key::kPaste) pastes_.push_back(terminal_.TakePaste());
  ahead_.push_back(key);
}

void Keyboard::TakeWaiting() {
  last_look_ms_ = clock_.CoarseMs();
  while (std::optional<RawKey> key = terminal_.ReadKey(0)) {
    if (!Trap(*key)) Keep(*key);
  }
}

void Keyboard::Pause(int ms) {
  const std::int64_t until = clock_.MonotonicMs() + ms;
  Present();
  TakeWaiting();
  for (std::int64_t now = clock_.MonotonicMs(); now < until; now = clock_.MonotonicMs()) {
    clock_.SleepMs(static_cast<int>(std::min<std::int64_t>(until - now, kPauseStepMs)));
    TakeWaiting();
  }
}

void Keyboard::Flush() {
  // Paste markers stay, so that each still matches its text in `pastes_`.
  std::erase_if(ahead_, [](const RawKey& k) { return k != key::kPaste; });
  last_look_ms_ = clock_.CoarseMs();
  // Keys typed before the flush go, but a trapped key among them still acts.
  while (std::optional<RawKey> key = terminal_.ReadKey(0)) {
    if (*key == key::kPaste) {
      Keep(*key);
    } else {
      Trap(*key);
    }
  }
}

}  // namespace stackard
