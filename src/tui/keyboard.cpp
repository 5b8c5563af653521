#include "tui/keyboard.h"

#include <optional>

#include "tui/text_screen.h"

namespace stackard {

namespace {
constexpr std::int64_t kFrameMs = 33;
}

// F1 with any modifiers (Shift+F1 counts as F1).
bool IsHelpKey(const RawKey& key) {
  return key.extended && key.code == scan::kF1;
}

// Esc only without Shift, Ctrl or Alt.
bool IsEscapeKey(const RawKey& key) {
  return !key.extended && key.code == 27 && key.mods == 0;
}

Keyboard::Keyboard(Terminal& terminal, const TextScreen& screen, Clock& clock)
    : terminal_(terminal), screen_(screen), clock_(clock) {}

void Keyboard::Run(const Action& action) {
  if (action) action();
}

void Keyboard::SetHelp(TrapState state) {
  help_ = state;
  if (state == TrapState::kOff) help_pending_ = false;
  if (state == TrapState::kArmed && help_pending_) {
    help_pending_ = false;
    Run(help_action_);
  }
}

void Keyboard::SetEscape(TrapState state) {
  escape_ = state;
  if (state == TrapState::kOff) escape_pending_ = false;
  if (state == TrapState::kArmed && escape_pending_) {
    escape_pending_ = false;
    Run(escape_action_);
  }
}

bool Keyboard::Trap(const RawKey& key) {
  if (IsHelpKey(key) && help_ != TrapState::kOff) {
    if (help_ == TrapState::kHeld) {
      help_pending_ = true;
    } else {
      Run(help_action_);
    }
    return true;
  }
  if (IsEscapeKey(key) && escape_ != TrapState::kOff) {
    if (escape_ == TrapState::kHeld) {
      escape_pending_ = true;
    } else {
      Run(escape_action_);
    }
    return true;
  }
  return false;
}

void Keyboard::Present() {
  terminal_.Present(screen_);
  last_present_ms_ = clock_.MonotonicMs();
}

RawKey Keyboard::Wait() {
  for (;;) {
    if (!ahead_.empty()) {
      RawKey k = ahead_.front();
      ahead_.pop_front();
      return k;
    }
    Present();
    std::optional<RawKey> key = terminal_.ReadKey(-1);
    if (key && !Trap(*key)) return *key;
  }
}

void Keyboard::Poll() {
  std::int64_t now = clock_.MonotonicMs();
  if (now - last_present_ms_ >= kFrameMs) Present();
  while (std::optional<RawKey> key = terminal_.ReadKey(0)) {
    if (!Trap(*key)) ahead_.push_back(*key);
  }
}

void Keyboard::Flush() {
  ahead_.clear();
  while (std::optional<RawKey> key = terminal_.ReadKey(0)) Trap(*key);
}

}  // namespace stackard
