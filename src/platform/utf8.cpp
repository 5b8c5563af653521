/*
 * Turns code points into UTF-8 bytes and back. Decode walks a string by the lengths DecodeAt
 * reports, so each step has to consume at least one byte, even for bad input.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace stackard::utf8 {

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives C3 A9: the top bits 3 go in the lead, the low six bits 29 hex in the
    // continuation.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Encode(char32_t c) {
  std::string s;
  Append(s, c);
  return s;
}

Decoded DecodeAt(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  // Read unchecked, so `at` must be below the size.
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {Decoded::kChar, 1, lead};
  std::size_t need;
  char32_t c;
  // C0 and C1 could only begin overlong forms, so they fall through to invalid, as do stray
  // continuation bytes and leads above F4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    c = lead & 0x07;
  } else {
    return {Decoded::kInvalid, 1};
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (at + k >= s.size()) return {Decoded::kIncomplete, k};
    const std::uint8_t b = byte(at + k);
    std::uint8_t lo = 0x80, hi = 0xBF;
    // The second byte rules out what the lead alone cannot.
    if (k == 1 && lead == 0xE0) lo = 0xA0;  // overlong
    if (k == 1 && lead == 0xED) hi = 0x9F;  // surrogates
    if (k == 1 && lead == 0xF0) lo = 0x90;  // overlong
    if (k == 1 && lead == 0xF4) hi = 0x8F;  // past U+10FFFF
    // The byte that does not fit is left for the next call: E2 41 drops E2 alone, then reads 41 as
    // a letter.
    if (b < lo || b > hi) return {Decoded::kInvalid, k};
    c = (c << 6) | (b & 0x3F);
  }
  return {Decoded::kChar, need, c};
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = DecodeAt(s, i);
    out += d.status == Decoded::kChar ? d.c : U'\uFFFD';
    i += d.length;
  }
  return out;
}

}  // namespace stackard::utf8
