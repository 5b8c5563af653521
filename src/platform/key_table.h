#pragma once
// The keys known by name: the key as the screens get it and the bytes an
// xterm sends for it. The tests' key names and the end-to-end runs' byte
// strings are taken from here, and a test holds the decoder to it.

#include <stdexcept>
#include <string_view>

#include "platform/terminal.h"

namespace stackard {

struct NamedKey {
  std::string_view name;
  RawKey key;
  std::string_view xterm;  // with the cursor keys in normal (not application) mode
};

inline constexpr NamedKey kKeyTable[] = {
    {"Enter", CharKey(ascii::kEnter), "\r"},
    {"Esc", CharKey(ascii::kEsc), "\x1b"},
    {"Space", CharKey(ascii::kSpace), " "},
    {"Backspace", CharKey(ascii::kBackspace), "\x7f"},
    {"Up", ExtKey(scan::kUp), "\x1b[A"},
    {"Down", ExtKey(scan::kDown), "\x1b[B"},
    {"Right", ExtKey(scan::kRight), "\x1b[C"},
    {"Left", ExtKey(scan::kLeft), "\x1b[D"},
    {"Home", ExtKey(scan::kHome), "\x1b[H"},
    {"End", ExtKey(scan::kEnd), "\x1b[F"},
    {"PgUp", ExtKey(scan::kPgUp), "\x1b[5~"},
    {"PgDn", ExtKey(scan::kPgDn), "\x1b[6~"},
    {"Ins", ExtKey(scan::kIns), "\x1b[2~"},
    {"Del", ExtKey(scan::kDel), "\x1b[3~"},
    {"F1", ExtKey(scan::kF1), "\x1bOP"},
    {"F2", ExtKey(scan::kF2), "\x1bOQ"},
    {"F3", ExtKey(scan::kF3), "\x1bOR"},
    {"F4", ExtKey(scan::kF4), "\x1bOS"},
    {"F5", ExtKey(scan::kF5), "\x1b[15~"},
    {"F6", ExtKey(scan::kF6), "\x1b[17~"},
    {"F7", ExtKey(scan::kF7), "\x1b[18~"},
    {"F8", ExtKey(scan::kF8), "\x1b[19~"},
    {"F9", ExtKey(scan::kF9), "\x1b[20~"},
    {"F10", ExtKey(scan::kF10), "\x1b[21~"},
    {"Shift+F1", ExtKey(scan::kF1, kModShift), "\x1b[1;2P"},
};

// The key of that name; a name not in the table does not compile where the
// call is a constant.
constexpr const NamedKey& KeyNamed(std::string_view name) {
  for (const NamedKey& k : kKeyTable) {
    if (k.name == name) return k;
  }
  throw std::out_of_range("no key of that name");
}

}  // namespace stackard
