#pragma once
// What many tests need once: GoogleTest's printer for a raw key, the keys a
// burst of terminal bytes decodes to, a text padded to a field's width.
// Every test that compares RawKeys includes this header, so each of them
// prints a failing key the same way.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_decoder.h"

namespace stackard {

// Found by argument-dependent lookup, so it lives beside RawKey.
inline void PrintTo(const RawKey& k, std::ostream* os) {
  *os << (k.extended ? "ext " : "char ") << int(k.code) << " mods " << int(k.mods);
}

namespace testing {

// Every key `bytes` decode to when fed at once and read a second later,
// past every wait for the rest of a sequence.
inline std::vector<RawKey> DecodeKeys(std::string_view bytes, KeyDecoderOptions options = {}) {
  KeyDecoder d(std::move(options));
  d.Feed(bytes, 0);
  std::vector<RawKey> keys;
  while (std::optional<RawKey> k = d.Next(1000)) keys.push_back(*k);
  return keys;
}

// `s` cut or blank-filled to `width`, as a field is stored and shown.
inline std::string Pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace testing
}  // namespace stackard
