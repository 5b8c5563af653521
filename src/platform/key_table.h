#pragma once
// The keys known by name: the key as the screens get it and the bytes an
// xterm sends for it. The tests' key names and the end-to-end runs' byte
// strings are taken from here, and a test holds the decoder to it.

#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/terminal.h"

namespace stackard {

struct NamedKey {
  std::string_view name;
  RawKey key;
  std::string_view xterm;  // with the cursor keys in normal (not application) mode
  // For an extended key, how else terminals send it: the terminfo capability
  // (where the terminal's description lists it), the numbers n of ESC [ n ~
  // and the final X of ESC [ 1;m X and ESC O X. Those forms may carry
  // modifiers of their own.
  const char* terminfo = nullptr;
  std::array<int, 2> tilde{};  // 0 for none
  char final = 0;
};

// The decoder and the terminfo key list are read from here: a new key is a
// new row.
// clang-format off
inline constexpr NamedKey kKeyTable[] = {
    {"Enter", CharKey(ascii::kEnter), "\r"},
    {"Esc", CharKey(ascii::kEsc), "\x1b"},
    {"Space", CharKey(ascii::kSpace), " "},
    {"Backspace", CharKey(ascii::kBackspace), "\x7f"},
    {"Up", ExtKey(scan::kUp), "\x1b[A", "kcuu1", {}, 'A'},
    {"Down", ExtKey(scan::kDown), "\x1b[B", "kcud1", {}, 'B'},
    {"Right", ExtKey(scan::kRight), "\x1b[C", "kcuf1", {}, 'C'},
    {"Left", ExtKey(scan::kLeft), "\x1b[D", "kcub1", {}, 'D'},
    {"Home", ExtKey(scan::kHome), "\x1b[H", "khome", {1, 7}, 'H'},
    {"End", ExtKey(scan::kEnd), "\x1b[F", "kend", {4, 8}, 'F'},
    {"PgUp", ExtKey(scan::kPgUp), "\x1b[5~", "kpp", {5}},
    {"PgDn", ExtKey(scan::kPgDn), "\x1b[6~", "knp", {6}},
    {"Ins", ExtKey(scan::kIns), "\x1b[2~", "kich1", {2}},
    {"Del", ExtKey(scan::kDel), "\x1b[3~", "kdch1", {3}},
    {"F1", ExtKey(scan::kF1), "\x1bOP", "kf1", {11}, 'P'},
    {"F2", ExtKey(scan::kF2), "\x1bOQ", "kf2", {12}, 'Q'},
    {"F3", ExtKey(scan::kF3), "\x1bOR", "kf3", {13}, 'R'},
    {"F4", ExtKey(scan::kF4), "\x1bOS", "kf4", {14}, 'S'},
    {"F5", ExtKey(scan::kF5), "\x1b[15~", "kf5", {15}},
    {"F6", ExtKey(scan::kF6), "\x1b[17~", "kf6", {17}},
    {"F7", ExtKey(scan::kF7), "\x1b[18~", "kf7", {18}},
    {"F8", ExtKey(scan::kF8), "\x1b[19~", "kf8", {19}},
    {"F9", ExtKey(scan::kF9), "\x1b[20~", "kf9", {20}},
    {"F10", ExtKey(scan::kF10), "\x1b[21~", "kf10", {21}},
    // No terminfo name: in the rxvt family these bytes are Shift+F1 and
    // Shift+F2 (FamilyKeys), which the terminal's own keys would overrule.
    {"F11", ExtKey(133), "\x1b[23~", nullptr, {23}},
    {"F12", ExtKey(134), "\x1b[24~", nullptr, {24}},
    {"Shift+F1", ExtKey(scan::kF1, kModShift), "\x1b[1;2P"},
};
// clang-format on

// The key of that name; a name not in the table does not compile where the
// call is a constant.
constexpr const NamedKey& KeyNamed(std::string_view name) {
  for (const NamedKey& k : kKeyTable) {
    if (k.name == name) return k;
  }
  throw std::out_of_range("no key of that name");
}

}  // namespace stackard
