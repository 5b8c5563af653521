#pragma once
// Code page 437, the program's character set, and its Unicode glyphs. Only
// the terminal backend turns bytes into glyphs; everything else keeps bytes.

#include <cstdint>
#include <optional>

namespace stackard::cp437 {

// The glyph drawn for a byte. Codes 0-31 and 127 have glyphs too (24 and 25
// are the arrows of the key hints); 0 is blank.
char32_t ToUnicode(std::uint8_t byte);

// The byte whose glyph is `c`, for typed text; nothing when 437 has none.
// A blank maps to 32, never to 0.
std::optional<std::uint8_t> FromUnicode(char32_t c);

// Line-drawing characters a terminal without Unicode can still draw through
// its alternate character set.
enum class Acs : std::uint8_t {
  kNone,
  kUlCorner,
  kUrCorner,
  kLlCorner,
  kLrCorner,
  kHLine,
  kVLine,
  kLTee,
  kRTee,
  kTTee,
  kBTee,
  kPlus,
  kBoard,
  kCkBoard,
  kBlock,
  kDiamond,
  kBullet,
  kDegree,
  kPlMinus,
  kLessEq,
  kGreaterEq,
  kPi,
  kSterling,
  kLArrow,
  kRArrow,
  kUArrow,
  kDArrow,
};

// How to draw a byte on a terminal that cannot show Unicode: the alternate
// character set glyph when there is one, else a printable ASCII character.
struct Fallback {
  Acs acs = Acs::kNone;
  char ascii = ' ';  // also used when the terminal has no alternate set
};
Fallback NonUnicode(std::uint8_t byte);

}  // namespace stackard::cp437
