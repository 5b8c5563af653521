// The key decoder on any bytes, in any pieces, at any pace: it never
// crashes, never holds bytes for ever, every key it gives is one the
// program can take (a scan code or a byte), and a paste stays in its bound.
//
// Input: one byte of options, then pieces of (milliseconds since the last
// piece, length, bytes).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/key_table.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every key decided by `now`; a paste's text is within its bound.
void Take(stackard::KeyDecoder& decoder, std::int64_t now, std::size_t& keys) {
  while (std::optional<stackard::RawKey> k = decoder.Next(now)) {
    ++keys;
    if (*k == stackard::key::kPaste) {
      Check(decoder.TakePaste().size() <= stackard::KeyDecoder::kPasteMaxBytes);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stackard;
  if (size == 0) return 0;
  KeyDecoderOptions options;
  options.utf8 = (data[0] & 1) != 0;
  options.erase = (data[0] & 2) ? 8 : 127;
  if (data[0] & 4) options.extra.push_back({"\x1b[Z", KeyNamed("Shift+Tab").key});
  KeyDecoder decoder(options);
  std::int64_t now = 0;
  std::size_t at = 1;
  std::size_t fed = 0, keys = 0;
  while (at < size) {
    now += data[at++];
    std::size_t len = at < size ? data[at++] % 32 : 0;
    if (len > size - at) len = size - at;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), len), now);
    fed += len;
    at += len;
    Take(decoder, now, keys);
  }
  // Left alone, whatever is held back is decided by its deadline.
  for (int round = 0; !decoder.Empty(); ++round) {
    Check(round < 64);
    std::optional<std::int64_t> deadline = decoder.Deadline();
    Check(deadline.has_value());
    now = std::max(now, *deadline);
    Take(decoder, now, keys);
  }
  Check(keys <= fed);
  return 0;
}
