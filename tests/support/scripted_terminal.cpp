#include "support/scripted_terminal.h"

namespace stackard::testing {

std::optional<RawKey> ScriptedTerminal::ReadKey(int timeout_ms) {
  if (script_.empty()) {
    if (timeout_ms < 0) throw InputClosed();
    return std::nullopt;
  }
  if (!script_.front().ahead && timeout_ms >= 0) return std::nullopt;
  RawKey k = script_.front().key;
  script_.pop_front();
  return k;
}

ScriptedTerminal& ScriptedTerminal::Press(RawKey k) {
  script_.push_back({k, false});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) Press(CharKey(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Ahead(RawKey k) {
  script_.push_back({k, true});
  return *this;
}

}  // namespace stackard::testing
