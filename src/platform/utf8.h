#pragma once
// UTF-8, the one encoder and decoder: the terminal's typed text, the
// printer's text queues, the companion commands' files and the tests' screen
// texts all go through here.

#include <cstddef>
#include <string>
#include <string_view>

namespace stackard::utf8 {

// Appends `c` (up to U+10FFFF) as one to four bytes.
void Append(std::string& out, char32_t c);
std::string Encode(char32_t c);

// One character decoded at `at`, strictly: no overlong forms, no
// surrogates, nothing past U+10FFFF.
struct Decoded {
  enum Status { kChar, kIncomplete, kInvalid } status;
  // kChar: the character's bytes; kIncomplete: the bytes there are, all
  // right so far; kInvalid: the bytes to drop (the lead byte alone, or the
  // lead and the continuations before the one that does not fit).
  std::size_t length;
  char32_t c = 0;
};
Decoded DecodeAt(std::string_view s, std::size_t at);

// Every character of `s`; a bad sequence gives U+FFFD.
std::u32string Decode(std::string_view s);

}  // namespace stackard::utf8
