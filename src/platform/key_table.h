#pragma once
// The keys known by name: the key as the screens get it and the bytes an
// xterm sends for it. The tests' key names and the end-to-end runs' byte
// strings are taken from here, and a test holds the decoder to it.

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/terminal.h"

namespace stackard {

// Every key the program names, by its code on the PC: the code of a
// character, the scan code of an extended key. Nothing else writes a key's
// number.
namespace key {
inline constexpr RawKey kBackspace = CharKey(8), kEnter = CharKey(13), kCtrlZ = CharKey(26),
                        kEsc = CharKey(27), kSpace = CharKey(32);
inline constexpr RawKey kBackTab = ExtKey(15);  // Shift+Tab
inline constexpr RawKey kF1 = ExtKey(59), kF2 = ExtKey(60), kF3 = ExtKey(61), kF4 = ExtKey(62),
                        kF5 = ExtKey(63), kF6 = ExtKey(64), kF7 = ExtKey(65), kF8 = ExtKey(66),
                        kF9 = ExtKey(67), kF10 = ExtKey(68), kF11 = ExtKey(133), kF12 = ExtKey(134);
inline constexpr RawKey kHome = ExtKey(71), kUp = ExtKey(72), kPgUp = ExtKey(73),
                        kLeft = ExtKey(75), kRight = ExtKey(77), kEnd = ExtKey(79),
                        kDown = ExtKey(80), kPgDn = ExtKey(81), kIns = ExtKey(82),
                        kDel = ExtKey(83);

// No key: a paste, whose text the terminal hands over apart
// (Terminal::TakePaste). No key of the PC's has scan code 0.
inline constexpr RawKey kPaste = ExtKey(0);

constexpr RawKey Char(char c) {
  return CharKey(static_cast<std::uint8_t>(c));
}
// F1 to F10 by number: their scan codes follow one another.
constexpr RawKey F(int n) {
  return ExtKey(static_cast<std::uint8_t>(kF1.code + n - 1));
}
}  // namespace key

// A character typed that has no printable code page 437 form (a euro sign,
// a Chinese letter, a glyph 437 has only for a control code). The PC never
// hands over character 0 as a character (Ctrl+@ comes as an extended key),
// so this cannot be taken for another key.
inline constexpr RawKey kForeignChar = CharKey(0);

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
  // Shift with this key makes another key of the PC's (Shift+F2 is not
  // F2). With every other key Shift changes nothing: Shift+Up is Up.
  bool shift_apart = false;
  // What GetKey hands the screens for this key, where that is another key.
  std::optional<RawKey> read_as{};
};

inline constexpr bool kShiftApart = true;

// The decoder and the terminfo key list are read from here: a new key is a
// new row.
// clang-format off
inline constexpr NamedKey kKeyTable[] = {
    {"Enter", key::kEnter, "\r"},
    {"Esc", key::kEsc, "\x1b"},
    {"Space", key::kSpace, " "},
    {"Backspace", key::kBackspace, "\x7f"},
    {"Ctrl+Z", key::kCtrlZ, "\x1a"},
    {"Shift+Tab", key::kBackTab.With(kModShift), "\x1b[Z"},
    {"Up", key::kUp, "\x1b[A", "kcuu1", {}, 'A'},
    {"Down", key::kDown, "\x1b[B", "kcud1", {}, 'B'},
    {"Right", key::kRight, "\x1b[C", "kcuf1", {}, 'C'},
    {"Left", key::kLeft, "\x1b[D", "kcub1", {}, 'D'},
    {"Home", key::kHome, "\x1b[H", "khome", {1, 7}, 'H'},
    {"End", key::kEnd, "\x1b[F", "kend", {4, 8}, 'F'},
    {"PgUp", key::kPgUp, "\x1b[5~", "kpp", {5}},
    {"PgDn", key::kPgDn, "\x1b[6~", "knp", {6}},
    {"Ins", key::kIns, "\x1b[2~", "kich1", {2}},
    {"Del", key::kDel, "\x1b[3~", "kdch1", {3}},
    {"F1", key::kF1, "\x1bOP", "kf1", {11}, 'P', kShiftApart},
    {"F2", key::kF2, "\x1bOQ", "kf2", {12}, 'Q', kShiftApart},
    {"F3", key::kF3, "\x1bOR", "kf3", {13}, 'R', kShiftApart},
    {"F4", key::kF4, "\x1bOS", "kf4", {14}, 'S', kShiftApart},
    {"F5", key::kF5, "\x1b[15~", "kf5", {15}, 0, kShiftApart},
    {"F6", key::kF6, "\x1b[17~", "kf6", {17}, 0, kShiftApart},
    {"F7", key::kF7, "\x1b[18~", "kf7", {18}, 0, kShiftApart},
    {"F8", key::kF8, "\x1b[19~", "kf8", {19}, 0, kShiftApart},
    {"F9", key::kF9, "\x1b[20~", "kf9", {20}, 0, kShiftApart},
    {"F10", key::kF10, "\x1b[21~", "kf10", {21}, 0, kShiftApart},
    // No terminfo name: in the rxvt family these bytes are Shift+F1 and
    // Shift+F2 (FamilyKeys), which the terminal's own keys would overrule.
    {"F11", key::kF11, "\x1b[23~", nullptr, {23}, 0, kShiftApart},
    {"F12", key::kF12, "\x1b[24~", nullptr, {24}, 0, kShiftApart},
    {"Shift+F1", key::kF1.With(kModShift), "\x1b[1;2P"},
    // These characters share F2's and F4's codes (60 and 62): GetKey hands
    // them over as those keys, so in the browser they print and modify.
    {.name = "<", .key = key::Char('<'), .xterm = "<", .read_as = key::kF2},
    {.name = ">", .key = key::Char('>'), .xterm = ">", .read_as = key::kF4},
};
// clang-format on

// The key as the PC hands it over: Shift dropped where it makes no other
// key (Shift+Up is Up), any other modifier kept.
constexpr RawKey ShiftFolded(RawKey k) {
  if (!(k.mods & kModShift)) return k;
  for (const NamedKey& row : kKeyTable) {
    if (row.shift_apart && row.key == k.Plain()) return k;
  }
  return {k.extended, k.code, static_cast<std::uint8_t>(k.mods & ~kModShift)};
}

// What GetKey hands a screen for `k`: the key its row reads it as, or itself.
constexpr RawKey ReadAs(RawKey k) {
  for (const NamedKey& row : kKeyTable) {
    if (row.read_as && row.key == k) return *row.read_as;
  }
  return k;
}

// The key of that name; a name not in the table does not compile where the
// call is a constant.
constexpr const NamedKey& KeyNamed(std::string_view name) {
  for (const NamedKey& k : kKeyTable) {
    if (k.name == name) return k;
  }
  throw std::out_of_range("no key of that name");
}

}  // namespace stackard
