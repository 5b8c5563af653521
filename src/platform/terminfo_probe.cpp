/*
 * Searches the sibling names of a terminal for an installed description with sixteen or more
 * colours that otherwise matches the terminal's own. BrightDescription loads both aside, compares
 * them capability by capability and frees them again. The terminfo calls work on the global
 * cur_term, so each helper switches it and puts it back.
 */
#include "platform/terminfo_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "platform/color_mode.h"

namespace stackard {

namespace {

// Capabilities that only say how colours are set; all others must agree.
constexpr std::array<std::string_view, 15> kColourCaps = {
    "colors", "pairs", "ncv",   "ccc", "hls", "setaf", "setab", "setf",
    "setb",   "initc", "initp", "oc",  "op",  "rs1",   "rs2",
};

bool IsColourCap(std::string_view name) {
  for (std::string_view c : kColourCaps) {
    if (c == name) return true;
  }
  return false;
}

// A description loaded aside; cur_term is left as it was.
TERMINAL* Load(const std::string& name) {
  TERMINAL* saved = cur_term;
  int err = 0;
  TERMINAL* loaded = nullptr;
  // With an error pointer setupterm returns on failure; with a null one it would end the program.
  if (setupterm(name.c_str(), STDOUT_FILENO, &err) == OK) loaded = cur_term;
  set_curterm(saved);
  return loaded;
}

void Free(TERMINAL* t) {
  TERMINAL* saved = cur_term;
  del_curterm(t);
  // The pointer just freed must not become current again.
  set_curterm(saved == t ? nullptr : saved);
}

// What a string capability holds in `t`; nothing when absent or cancelled.
std::optional<std::string> Str(TERMINAL* t, const char* name) {
  TERMINAL* saved = set_curterm(t);
  char* s = tigetstr(name);
  set_curterm(saved);
  // tigetstr gives -1 for a name that is not a string capability.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::nullopt;
  return std::string(s);
}

// An absent number comes back negative, so two absent ones compare equal and absent colours count
// as fewer than 16.
int Num(TERMINAL* t, const char* name) {
  TERMINAL* saved = set_curterm(t);
  int n = tigetnum(name);
  set_curterm(saved);
  return n;
}

int Flag(TERMINAL* t, const char* name) {
  TERMINAL* saved = set_curterm(t);
  int n = tigetflag(name);
  set_curterm(saved);
  return n;
}

// The name tables end in a null pointer; the first difference settles the answer.
bool SameButColours(TERMINAL* a, TERMINAL* b) {
  for (int i = 0; boolnames[i] != nullptr; ++i) {
    if (!IsColourCap(boolnames[i]) && Flag(a, boolnames[i]) != Flag(b, boolnames[i])) return false;
  }
  for (int i = 0; numnames[i] != nullptr; ++i) {
    if (!IsColourCap(numnames[i]) && Num(a, numnames[i]) != Num(b, numnames[i])) return false;
  }
  for (int i = 0; strnames[i] != nullptr; ++i) {
    if (!IsColourCap(strnames[i]) && Str(a, strnames[i]) != Str(b, strnames[i])) return false;
  }
  // The cursor shapes, which are not among the standard names.
  for (const char* ext : {"Ss", "Se"}) {
    if (Str(a, ext) != Str(b, ext)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> BrightDescription(const std::string& term,
                                             const std::string& colorterm) {
  if (term.empty()) return std::nullopt;
  TERMINAL* own = Load(term);
  if (own == nullptr) return std::nullopt;
  std::optional<std::string> found;
  int colors = Num(own, "colors");
  if (colors < 16 && DetectColorMode(term, colorterm, colors) == ColorMode::kAnsi16) {
    for (const std::string& name : BrightSiblings(term)) {
      TERMINAL* sibling = Load(name);
      // A sibling that is not installed is passed over, and the first match in the list wins.
      if (sibling == nullptr) continue;
      bool same = Num(sibling, "colors") >= 16 && SameButColours(own, sibling);
      // Freed before the break, so a match leaks nothing.
      Free(sibling);
      if (same) {
        found = name;
        break;
      }
    }
  }
  Free(own);
  return found;
}

}  // namespace stackard
