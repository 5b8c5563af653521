/*
 * Chooses the strings that switch bracketed paste on and off and the markers around a paste,
 * preferring the terminal description's and falling back on xterm's.
 */
#include "platform/paste_mode.h"

#include <array>

namespace stackard {

namespace {

bool KnownToTakeIt(std::string_view term) {
  // screen inside another terminal names that one after a dot.
  static constexpr std::array<std::string_view, 6> kFamilies = {"xterm", "tmux",  "screen",
                                                                "vte",   "gnome", "kitty"};
  // Without a separator the whole name is kept; "screen.xterm-256color" gives "screen".
  std::string_view family = term.substr(0, term.find_first_of("-."));
  for (std::string_view f : kFamilies) {
    if (family == f) return true;
  }
  return false;
}

}  // namespace

std::optional<PasteMode> PasteModeFor(std::string_view term, const PasteCaps& caps) {
  PasteMode m;
  // On and off count only as a pair, so both come from one source.
  if (caps.on != nullptr && caps.off != nullptr && *caps.on != '\0') {
    m.on = caps.on;
    m.off = caps.off;
  } else if (KnownToTakeIt(term)) {
    m.on = "\x1b[?2004h";
    m.off = "\x1b[?2004l";
  } else {
    return std::nullopt;
  }
  // Each marker falls back on its own, even when on and off came from the description.
  m.start = caps.start != nullptr && *caps.start != '\0' ? caps.start : "\x1b[200~";
  m.end = caps.end != nullptr && *caps.end != '\0' ? caps.end : "\x1b[201~";
  return m;
}

}  // namespace stackard
