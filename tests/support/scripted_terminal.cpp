/*
 * Plays a queue of script entries to the program as key input. The builder calls append entries
 * and return the terminal, so they chain. ReadKey looks only at the front entry, so one that isn't
 * due holds back those behind it, even keys marked ahead. A negative timeout is a blocking wait;
 * any other is a poll, which returns at once.
 */
#include "support/scripted_terminal.h"

namespace stackard::testing {

RawKey ScriptedTerminal::Take() {
  RawKey k = script_.front().key;
  // Moved out before pop_front destroys the entry that holds the text.
  if (k == key::kPaste) paste_ = std::move(script_.front().paste);
  script_.pop_front();
  if (clock != nullptr) taken_ms_ = clock->ms;
  taken_at.push_back(taken_ms_);
  return k;
}

std::optional<RawKey> ScriptedTerminal::ReadKey(int timeout_ms) {
  if (script_.empty()) {
    if (timeout_ms < 0) throw InputClosed();
    return std::nullopt;
  }
  const ScriptKey& next = script_.front();
  switch (next.when) {
    case ScriptKey::kCheckpoint: {
      if (timeout_ms >= 0) return std::nullopt;
      // Taken out and popped before it runs, so the check may itself add keys to the script.
      std::function<void()> check = std::move(script_.front().check);
      script_.pop_front();
      check();
      return ReadKey(timeout_ms);
    }
    case ScriptKey::kAhead:
      return Take();
    case ScriptKey::kAtWait:
      if (timeout_ms < 0) return Take();
      return std::nullopt;
    case ScriptKey::kAfter: {
      if (clock == nullptr) return Take();
      // With the last key taken at 100 and a delay of 50, a poll at 120 gets nothing; a wait at
      // 120 sets the clock to 150.
      const std::int64_t at = taken_ms_ + next.delay_ms;
      if (clock->ms >= at) return Take();
      if (timeout_ms < 0) {
        clock->ms = at;  // waited for it
        return Take();
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

ScriptedTerminal& ScriptedTerminal::Press(RawKey k) {
  script_.push_back({k, ScriptKey::kAtWait});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) Press(CharKey(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Paste(std::string text) {
  script_.push_back({key::kPaste, ScriptKey::kAtWait, 0, {}, std::move(text)});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::AheadPaste(std::string text) {
  script_.push_back({key::kPaste, ScriptKey::kAhead, 0, {}, std::move(text)});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Ahead(RawKey k) {
  script_.push_back({k, ScriptKey::kAhead});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::After(int ms, RawKey k) {
  script_.push_back({k, ScriptKey::kAfter, ms});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Checkpoint(std::function<void()> check) {
  script_.push_back({RawKey{}, ScriptKey::kCheckpoint, 0, std::move(check)});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::After(int ms, std::string_view chars) {
  // Delays add up: 50 each puts two characters at least 100 after the key before them.
  for (char c : chars) After(ms, CharKey(static_cast<std::uint8_t>(c)));
  return *this;
}

}  // namespace stackard::testing
