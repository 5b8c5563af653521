#pragma once
// The console: shows a text screen and hands over raw keys.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace stackard {

class TextScreen;

enum KeyMod : std::uint8_t { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// A key as the PC keyboard service hands it over: a character, or an
// extended key (0 followed by its scan code), with the modifiers the
// terminal reported. A key with a modifier is another key: Alt+Y is not
// "y", Ctrl+End is not End (on the PC they have codes of their own).
struct RawKey {
  bool extended = false;
  std::uint8_t code = 0;  // CP437 character, or scan code when extended
  std::uint8_t mods = 0;  // KeyMod bits the terminal reported

  // The same key with `more` held as well.
  constexpr RawKey With(std::uint8_t more) const {
    return {extended, code, static_cast<std::uint8_t>(mods | more)};
  }
  // The same key with no modifier.
  constexpr RawKey Plain() const { return {extended, code, 0}; }

  friend bool operator==(const RawKey&, const RawKey&) = default;
};

inline constexpr RawKey CharKey(std::uint8_t c, std::uint8_t mods = 0) {
  return {false, c, mods};
}
inline constexpr RawKey ExtKey(std::uint8_t sc, std::uint8_t mods = 0) {
  return {true, sc, mods};
}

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

  // The text of the paste ReadKey last handed over as key::kPaste, in code
  // page 437 as typed characters are: a tab as 9, a line end as 13, a
  // character that page lacks (or a control one) as 0.
  virtual std::string TakePaste() { return {}; }
};

}  // namespace stackard
