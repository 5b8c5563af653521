#pragma once
// Bracketed paste: the terminal marks pasted text, so that it can be told
// from keys typed.

#include <optional>
#include <string>
#include <string_view>

namespace stackard {

struct PasteMode {
  std::string on, off;     // switch the mode on and off
  std::string start, end;  // what the terminal sends around a paste
};

// A terminal description's own strings for it (the extended capabilities
// BE, BD, PS and PE), nullptr where it names none.
struct PasteCaps {
  const char* on = nullptr;
  const char* off = nullptr;
  const char* start = nullptr;
  const char* end = nullptr;
};

// The description's strings where it names them; else xterm's for the
// terminals known to take them whatever their description says (xterm,
// tmux, screen, VTE, kitty, by TERM); nothing for any other terminal.
std::optional<PasteMode> PasteModeFor(std::string_view term, const PasteCaps& caps);

}  // namespace stackard
