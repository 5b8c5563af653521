#pragma once
// Turns the bytes a terminal sends into raw keys. Pure: bytes and the time
// they arrived go in, keys come out, so every sequence can be tested as text.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_table.h"

namespace stackard {

struct KeyDecoderOptions {
  bool utf8 = true;          // typed text is UTF-8 (else Latin-1 bytes)
  std::uint8_t erase = 127;  // the tty's erase character, read as Backspace
  // Sequences the terminal's own description lists; tried before the
  // built-in ones, which cover what terminals commonly send whatever TERM says.
  std::vector<std::pair<std::string, RawKey>> extra;
};

class KeyDecoder {
 public:
  // A lone ESC with nothing after it for this long is the Esc key.
  static constexpr std::int64_t kEscTimeoutMs = 40;
  // A sequence or UTF-8 character begun but not finished within this long
  // since its last byte is given up (swallowed).
  static constexpr std::int64_t kSequenceTimeoutMs = 150;

  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Bytes as read from the terminal, and when they came (milliseconds on
  // any steady clock).
  void Feed(std::string_view bytes, std::int64_t now_ms);

  // The next whole key, or nothing when no byte is waiting or the bytes so
  // far may still become a longer key (see Deadline).
  std::optional<RawKey> Next(std::int64_t now_ms);

  // When bytes are held back as an unfinished key: the time at which Next
  // decides them without further bytes.
  std::optional<std::int64_t> Deadline() const;

  bool Empty() const { return pending_.empty(); }

  // Forgets every byte not yet decoded.
  void Clear() { pending_.clear(); }

 private:
  enum class Status { kKey, kSwallow, kIncomplete };
  struct Step {
    Status status;
    std::size_t length = 0;  // bytes taken
    RawKey key{};
  };

  Step Decode(bool timed_out) const;
  Step DecodeEscape(bool timed_out) const;
  Step DecodeCsi(bool timed_out) const;
  Step DecodeSs3(bool timed_out) const;
  Step DecodeUtf8(std::size_t at, bool timed_out) const;
  Step DecodeSingle(std::size_t at, bool timed_out) const;

  KeyDecoderOptions options_;
  std::deque<std::uint8_t> pending_;
  std::int64_t last_byte_ms_ = 0;
};

// What terminal families send for keys the built-in reading takes for
// others: the Linux console and the rxvt family send Shift with F1-F10 as
// further function keys (ESC [ 25 ~ and on, rxvt's from ESC [ 23 ~ on, so
// there its F11 and F12 read as Shift+F1 and Shift+F2). To go with `extra`.
std::vector<std::pair<std::string, RawKey>> FamilyKeys(std::string_view term);

// Modifier bits of an xterm "1;m" parameter (m = 1 + shift + 2 alt + 4 ctrl).
std::uint8_t XtermModifiers(int param);

}  // namespace stackard
