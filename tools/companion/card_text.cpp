#include "tools/companion/card_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace stackard::companion {

namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

std::optional<Field> FieldNamed(std::string_view name) {
  for (Field f : kAllFields) {
    std::string_view known = NameOf(f);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = AsciiLower(known[i]) == AsciiLower(name[i]);
    }
    if (same) return f;
  }
  return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) utf8::Append(out, cp437::ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

std::string_view Trimmed(std::string_view stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : stored.substr(0, end + 1);
}

std::string FieldUtf8(const CardRecord& card, Field f) {
  return Cp437ToUtf8(Trimmed(card.Text(f)));
}

Cp437Text Utf8ToCp437(std::string_view text) {
  Cp437Text result;
  int position = 0;
  for (std::size_t i = 0; i < text.size();) {
    ++position;
    const utf8::Decoded d = utf8::DecodeAt(text, i);
    const char32_t c = d.c;
    const std::size_t len = d.length;
    if (d.status != utf8::Decoded::kChar) {
      result.error = "bad UTF-8 byte sequence (byte 0x" +
                     Hex(static_cast<std::uint8_t>(text[i]), 2) + " at character " +
                     std::to_string(position) + ")";
      return result;
    }
    std::string glyph(text.substr(i, len));
    i += len;
    // Control characters would pass as the glyphs 437 has for their codes;
    // a tab or a line break in a spreadsheet cell is no such glyph.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      result.error = "control character U+" + Hex(static_cast<unsigned>(c), 4) + " at character " +
                     std::to_string(position);
      return result;
    }
    std::optional<std::uint8_t> b = cp437::FromUnicode(c);
    if (!b) {
      result.error = "\"" + glyph + "\" (U+" + Hex(static_cast<unsigned>(c), 4) +
                     ") at character " + std::to_string(position) + " has no code page 437 form";
      return result;
    }
    result.bytes += static_cast<char>(*b);
  }
  return result;
}

}  // namespace stackard::companion
