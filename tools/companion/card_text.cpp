/*
 * Converts card text between the record's code page 437 bytes and UTF-8, and supplies the name
 * lookup, ordering and message formatting that go with it. On the way out a stored field is
 * trimmed first and then mapped byte by byte; on the way in text is decoded one character at a
 * time and stops at the first one that cannot be stored, with a message giving its place. The
 * functions keep no state between calls.
 */
#include "tools/companion/card_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace stackard::companion {

namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `digits` is a minimum: U+1F600 asked for with 4 still prints all five digits.
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

std::optional<Field> FieldNamed(std::string_view name) {
  for (Field f : kAllFields) {
    std::string_view known = NameOf(f);
    // Equal lengths are what let the loop below index both names with one counter.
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

// The result is a view into `stored`, so it lives no longer than that text. Leading and inner
// blanks stay, and a field of blanks gives an empty view.
std::string_view Trimmed(std::string_view stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : stored.substr(0, end + 1);
}

bool CardNumberBefore(std::string_view a, std::string_view b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t e = i, f = j;
      while (e < a.size() && digit(a[e])) ++e;
      while (f < b.size() && digit(b[f])) ++f;
      // With leading zeros skipped, the longer run is the larger number, so 9 comes before 10.
      // Nothing is converted to an integer, so a run of any length cannot overflow.
      if (e - i != f - j) return e - i < f - j;
      const int c = a.substr(i, e - i).compare(b.substr(j, f - j));
      if (c != 0) return c < 0;
      i = e;
      j = f;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one text is used up here, so the one with nothing left comes first: 12 before 12a.
  const std::size_t rest_a = a.size() - i, rest_b = b.size() - j;
  if (rest_a != rest_b) return rest_a < rest_b;
  // Only texts that differ in leading zeros, or not at all, get this far. Comparing the bytes puts
  // "01" before "1" and keeps the order strict, as a sort needs.
  return a < b;
}

std::string FieldUtf8(const CardRecord& card, Field f) {
  return Cp437ToUtf8(Trimmed(card.Text(f)));
}

Cp437Text Utf8ToCp437(std::string_view text) {
  Cp437Text result;
  Utf8ToCp437(text, result);
  return result;
}

// `text` must not point into `result`, which is cleared first. After an error `bytes` still holds
// the part converted so far, so check `error` before using it.
void Utf8ToCp437(std::string_view text, Cp437Text& result) {
  result.bytes.clear();
  result.error.clear();
  int position = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Printable ASCII is its own code page 437 byte.
    std::size_t plain = i;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F) ++plain;
    if (plain > i) {
      result.bytes.append(text, i, plain - i);
      position += static_cast<int>(plain - i);
      i = plain;
      continue;
    }
    // Positions count characters from 1, not bytes: in "ab€" the run adds 2 and the euro sign is
    // reported at character 3.
    ++position;
    const utf8::Decoded d = utf8::DecodeAt(text, i);
    const char32_t c = d.c;
    const std::size_t len = d.length;
    if (d.status != utf8::Decoded::kChar) {
      result.error = "bad UTF-8 byte sequence (byte 0x" +
                     Hex(static_cast<std::uint8_t>(text[i]), 2) + " at character " +
                     std::to_string(position) + ")";
      return;
    }
    std::string_view glyph = text.substr(i, len);
    i += len;
    // Control characters would pass as the glyphs 437 has for their codes;
    // a tab or a line break in a spreadsheet cell is no such glyph.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      result.error = "control character U+" + Hex(static_cast<unsigned>(c), 4) + " at character " +
                     std::to_string(position);
      return;
    }
    std::optional<std::uint8_t> b = cp437::FromUnicode(c);
    if (!b) {
      // Built up in steps: GCC 12's -Wrestrict misfires on "\"" + string.
      result.error = "\"";
      result.error += glyph;
      result.error += "\" (U+" + Hex(static_cast<unsigned>(c), 4) + ") at character " +
                      std::to_string(position) + " has no code page 437 form";
      return;
    }
    result.bytes += static_cast<char>(*b);
  }
}

std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string PadRight(std::string_view cp437, std::size_t width) {
  std::string out = Cp437ToUtf8(cp437);
  // The blanks are counted from the code page 437 bytes, since a glyph may take several bytes in
  // UTF-8. The min keeps the unsigned subtraction from wrapping; text wider than `width` is not
  // cut.
  out.append(width - std::min(width, cp437.size()), ' ');
  return out;
}

namespace {

// Blanks other than the space and characters that show nothing: printed
// as they are, a refused "2\u00A0" would look like an accepted "2 ".
bool Unseen(char32_t c) {
  return c == 0xA0 || c == 0xAD || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::DecodeAt(text, i);
    const char32_t c = d.c;
    // Length 0 marks a bad sequence; the branch below then steps one byte, so the loop moves on
    // and decoding resumes at the next byte.
    const std::size_t len = d.status == utf8::Decoded::kChar ? d.length : 0;
    if (len == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      // Each byte of a control character or of a bad sequence on its own.
      const std::size_t n = len == 0 ? 1 : len;
      for (std::size_t k = 0; k < n; ++k) {
        out += "\\x" + Hex(static_cast<std::uint8_t>(text[i + k]), 2);
      }
      i += n;
      continue;
    }
    if (Unseen(c)) {
      out += "\\u" + Hex(static_cast<unsigned>(c), 4);
      i += len;
      continue;
    }
    out.append(text, i, len);
    i += len;
  }
  return out;
}

}  // namespace stackard::companion
