#pragma once
// The program's case mapping on code page 437 bytes: A-Z and seven accented
// capitals against their small letters; nothing else has a case. The keys,
// the search and the companion commands all go through it.

#include <cstdint>

namespace stackard::cp437 {

// Small letter, capital: ä Ä, ö Ö, ü Ü, é É, ñ Ñ, å Å, ç Ç.
inline constexpr std::uint8_t kCasePairs[7][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144},
                                                  {164, 165}, {134, 143}, {135, 128}};

constexpr std::uint8_t LowerCase(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 32);
  for (const auto& pair : kCasePairs) {
    if (c == pair[1]) return pair[0];
  }
  return c;
}

constexpr std::uint8_t UpperCase(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
  for (const auto& pair : kCasePairs) {
    if (c == pair[0]) return pair[1];
  }
  return c;
}

}  // namespace stackard::cp437
