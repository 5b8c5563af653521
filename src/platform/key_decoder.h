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
  // What a terminal in bracketed-paste mode sends around pasted text.
  std::string paste_start = "\x1b[200~";
  std::string paste_end = "\x1b[201~";
};

class KeyDecoder {
 public:
  // A lone ESC with nothing after it for this long is the Esc key.
  static constexpr std::int64_t kEscTimeoutMs = 40;
  // A sequence or UTF-8 character begun but not finished within this long
  // since its last byte is given up (swallowed).
  static constexpr std::int64_t kSequenceTimeoutMs = 150;
  // A paste whose end marker does not come ends after this much text, or
  // this long after its last byte; none of it is read as keys.
  static constexpr std::size_t kPasteMaxBytes = 64 * 1024;
  static constexpr std::int64_t kPasteSilenceMs = 1000;

  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Bytes as read from the terminal, and when they came (milliseconds on
  // any steady clock).
  void Feed(std::string_view bytes, std::int64_t now_ms);

  // The next whole key, or nothing when no byte is waiting or the bytes so
  // far may still become a longer key (see Deadline). A bracketed paste
  // comes whole as key::kPaste, its text from TakePaste.
  std::optional<RawKey> Next(std::int64_t now_ms);

  // The text of the paste Next handed over last (see Terminal::TakePaste).
  std::string TakePaste() { return std::move(paste_text_); }

  // When bytes are held back as an unfinished key: the time at which Next
  // decides them without further bytes.
  std::optional<std::int64_t> Deadline() const;

  bool Empty() const { return pending_.empty() && paste_ == PasteState::kNone; }

  // Forgets every byte not yet decoded.
  void Clear() {
    pending_.clear();
    paste_ = PasteState::kNone;
    paste_bytes_.clear();
  }

 private:
  enum class Status { kKey, kSwallow, kIncomplete, kPasteStart };
  // Inside a paste: its text is kept, or past the bound only looked
  // through for the end marker.
  enum class PasteState { kNone, kText, kOverflow };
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
  // Takes the bytes of a paste under way; true when the paste is over.
  bool TakePasteBytes(bool timed_out);
  void EndPaste();

  KeyDecoderOptions options_;
  std::deque<std::uint8_t> pending_;
  std::int64_t last_byte_ms_ = 0;
  PasteState paste_ = PasteState::kNone;
  std::string paste_bytes_;  // as the terminal sent them
  std::string paste_text_;   // the last paste handed over, as typed characters
};

// A paste's bytes as typed characters (see Terminal::TakePaste): UTF-8, or
// Latin-1 bytes where `utf8` is false; CR LF and LF alone are one line end.
std::string PastedText(std::string_view bytes, bool utf8);

// What terminal families send for keys the built-in reading takes for
// others: the Linux console and the rxvt family send Shift with F1-F10 as
// further function keys (ESC [ 25 ~ and on, rxvt's from ESC [ 23 ~ on, so
// there its F11 and F12 read as Shift+F1 and Shift+F2). To go with `extra`.
std::vector<std::pair<std::string, RawKey>> FamilyKeys(std::string_view term);

// Modifier bits of an xterm "1;m" parameter (m = 1 + shift + 2 alt + 4 ctrl).
std::uint8_t XtermModifiers(int param);

}  // namespace stackard
