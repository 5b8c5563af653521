#pragma once
// Card fields as the companion commands show them to other programs: the
// column names, and the texts in UTF-8 instead of the record's code page 437.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "store/card_record.h"

namespace stackard::companion {

// The header of an export and of an import, in record order.
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = [] {
  std::array<std::string_view, kFieldCount> names{};
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = kCardFields[k].name;
  return names;
}();

inline constexpr std::array<Field, kFieldCount> kAllFields = [] {
  std::array<Field, kFieldCount> fields{};
  for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = kCardFields[k].field;
  return fields;
}();

inline std::string_view NameOf(Field f) {
  return kFieldNames[static_cast<std::size_t>(f)];
}

// The field a column name stands for; letter case does not matter.
std::optional<Field> FieldNamed(std::string_view name);

// Code page 437 bytes as UTF-8, every byte as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

// A stored text without the blanks that fill it to its width.
std::string_view Trimmed(std::string_view stored);

// A text field of `card` as UTF-8, trailing blanks removed.
std::string FieldUtf8(const CardRecord& card, Field f);

// UTF-8 text turned into code page 437 bytes, or why it cannot be.
struct Cp437Text {
  std::string bytes;
  std::string error;  // empty when the text converted
};
Cp437Text Utf8ToCp437(std::string_view utf8);
// The same into `into`, whose strings are reused.
void Utf8ToCp437(std::string_view utf8, Cp437Text& into);

// Card numbers in the order collectors read them: runs of digits by their
// value, every other byte by itself, so 2 before 10 and 12 before 12a and
// T1; numbers of one value written alike ("01", "1") by their bytes.
bool CardNumberBefore(std::string_view a, std::string_view b);

// "1 card", "2 cards".
std::string Plural(long long n, const char* one, const char* many);

// Code page 437 bytes as UTF-8, blank-filled to `width` columns (every byte
// is one glyph, one column wide).
std::string PadRight(std::string_view cp437, std::size_t width);

// A text for a message on a terminal: UTF-8 characters as they are, every
// control character and every byte that is no UTF-8 as \xNN, a blank other
// than the space or a character that shows nothing as \uNNNN.
std::string Escaped(std::string_view text);

}  // namespace stackard::companion
