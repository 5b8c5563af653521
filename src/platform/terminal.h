#pragma once
// The console: shows a text screen and hands over raw keys.

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace stackard {

class TextScreen;

enum KeyMod : std::uint8_t { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// A key as the PC keyboard service hands it over: a character, or an
// extended key (0 followed by its scan code).
struct RawKey {
  bool extended = false;
  std::uint8_t code = 0;  // CP437 character, or scan code when extended
  std::uint8_t mods = 0;  // KeyMod bits the terminal reported

  friend bool operator==(const RawKey&, const RawKey&) = default;
};

// DOS scan codes of the extended keys the program knows.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// The control characters of the keys the screens name.
namespace ascii {
inline constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27, kSpace = 32;
}  // namespace ascii

inline constexpr RawKey CharKey(std::uint8_t c, std::uint8_t mods = 0) {
  return {false, c, mods};
}
inline constexpr RawKey ExtKey(std::uint8_t sc, std::uint8_t mods = 0) {
  return {true, sc, mods};
}

// A character typed that has no printable code page 437 form (a euro sign,
// a Chinese letter, a glyph 437 has only for a control code). The PC never
// hands over character 0 as a character (Ctrl+@ comes as an extended key),
// so this cannot be taken for another key.
inline constexpr RawKey kForeignChar = CharKey(0);

// Thrown by ReadKey when no key can ever come again (the terminal was closed,
// the program was told to stop, a test script ran dry).
struct InputClosed : std::runtime_error {
  InputClosed() : std::runtime_error("input closed") {}
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `screen`. Called before every wait for a key and
  // at most about 30 times a second while busy work polls the keyboard.
  virtual void Present(const TextScreen& screen) = 0;

  // The next key. timeout_ms < 0 waits as long as it takes; 0 only takes a
  // key that is already waiting. Returns nothing when none came in time.
  virtual std::optional<RawKey> ReadKey(int timeout_ms) = 0;

  // The terminal's own bell, for when no sound device can be had.
  virtual void Bell() = 0;
};

}  // namespace stackard
