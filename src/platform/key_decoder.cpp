#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/utf8.h"

namespace stackard {

namespace {

constexpr std::uint8_t kEsc = key::kEsc.code;
constexpr std::uint8_t kDelByte = 127;  // what most terminals send for Backspace
constexpr std::size_t kMaxSequence = 32;
constexpr RawKey kShiftTab = KeyNamed("Shift+Tab").key;  // ESC [ Z

// ESC [ n ~ : the "n".
std::optional<RawKey> TildeKey(int n) {
  if (n <= 0) return std::nullopt;
  for (const NamedKey& k : kKeyTable) {
    if (k.key.extended && k.key.mods == 0 && (k.tilde[0] == n || k.tilde[1] == n)) return k.key;
  }
  return std::nullopt;
}

// ESC [ 1;m X and ESC O X : the "X".
std::optional<RawKey> LetterKey(std::uint8_t c) {
  for (const NamedKey& k : kKeyTable) {
    if (k.key.extended && k.key.mods == 0 && k.final != 0 &&
        static_cast<std::uint8_t>(k.final) == c)
      return k.key;
  }
  return std::nullopt;
}

// Keypad keys in application mode (ESC O p is "0", ESC O M is Enter).
std::optional<std::uint8_t> KeypadChar(std::uint8_t c) {
  if (c >= 'p' && c <= 'y') return static_cast<std::uint8_t>('0' + (c - 'p'));
  switch (c) {
    case 'M':
      return key::kEnter.code;
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return std::nullopt;
  }
}

// A character typed beyond ASCII: its code page 437 byte where it has a
// printable one. A glyph 437 shows only for a control code (the arrows, the
// card suits) must not arrive as that control key: typing "→" is no Ctrl+Z.
RawKey TypedChar(char32_t c) {
  std::optional<std::uint8_t> b = cp437::FromUnicode(c);
  if (!b || *b < 32 || *b == kDelByte) return kForeignChar;
  return CharKey(*b);
}

bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::vector<std::pair<std::string, RawKey>> FamilyKeys(std::string_view term) {
  // The numbers of ESC [ n ~ that follow F10 (21), as F11 and on.
  static constexpr int kAfterF10[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  std::size_t skip;  // of those, the ones that are not Shift+Fn
  std::size_t count;
  // screen inside another terminal names that one after a dot.
  if (term.substr(0, 7) == "screen.") term.remove_prefix(7);
  std::string_view family = term.substr(0, term.find_first_of("-."));
  if (family == "linux") {
    skip = 2;  // F11 and F12 themselves; Shift+F9 and Shift+F10 send nothing
    count = 8;
  } else if (family == "rxvt" || family == "Eterm") {
    skip = 0;
    count = 10;
  } else {
    return {};
  }
  std::vector<std::pair<std::string, RawKey>> keys;
  for (std::size_t k = 0; k < count; ++k) {
    keys.emplace_back("\x1b[" + std::to_string(kAfterF10[skip + k]) + "~",
                      key::F(static_cast<int>(k) + 1).With(kModShift));
  }
  return keys;
}

std::uint8_t XtermModifiers(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  std::uint8_t mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;  // Alt, or Meta
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  if (bytes.empty()) return;
  for (char c : bytes) pending_.push_back(static_cast<std::uint8_t>(c));
  last_byte_ms_ = now_ms;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (paste_ != PasteState::kNone) return last_byte_ms_ + kPasteSilenceMs;
  if (pending_.empty()) return std::nullopt;
  bool lone_escape = pending_.size() == 1 && pending_.front() == kEsc;
  return last_byte_ms_ + (lone_escape ? kEscTimeoutMs : kSequenceTimeoutMs);
}

std::optional<RawKey> KeyDecoder::Next(std::int64_t now_ms) {
  for (;;) {
    if (paste_ != PasteState::kNone) {
      const PasteState was = paste_;
      const bool timed_out = now_ms >= last_byte_ms_ + kPasteSilenceMs;
      if (!TakePasteBytes(timed_out)) return std::nullopt;
      // Past the bound the text went already; the rest is only dropped.
      if (was == PasteState::kText) return key::kPaste;
      continue;
    }
    if (pending_.empty()) return std::nullopt;
    bool timed_out = now_ms >= *Deadline();
    Step step = Decode(timed_out);
    if (step.status == Status::kIncomplete) return std::nullopt;
    std::size_t n = step.length < 1 ? 1 : step.length;
    if (n > pending_.size()) n = pending_.size();
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    if (step.status == Status::kKey) return step.key;
    if (step.status == Status::kPasteStart) {
      paste_ = PasteState::kText;
      paste_bytes_.clear();
    }
  }
}

bool KeyDecoder::TakePasteBytes(bool timed_out) {
  const std::string& end = options_.paste_end;
  while (!pending_.empty()) {
    paste_bytes_.push_back(static_cast<char>(pending_.front()));
    pending_.pop_front();
    if (!end.empty() && paste_bytes_.ends_with(end)) {
      paste_bytes_.resize(paste_bytes_.size() - end.size());
      EndPaste();
      return true;
    }
    if (paste_ == PasteState::kText && paste_bytes_.size() >= kPasteMaxBytes) {
      // The text so far goes at once; what follows, up to the end marker,
      // is looked through for it and dropped.
      std::string tail = paste_bytes_.substr(paste_bytes_.size() - end.size());
      paste_text_ = PastedText(paste_bytes_, options_.utf8);
      paste_bytes_ = std::move(tail);
      paste_ = PasteState::kOverflow;
      return true;
    }
    if (paste_ == PasteState::kOverflow && paste_bytes_.size() > 2 * end.size()) {
      paste_bytes_.erase(0, paste_bytes_.size() - end.size());
    }
  }
  if (!timed_out) return false;
  EndPaste();
  return true;
}

void KeyDecoder::EndPaste() {
  if (paste_ == PasteState::kText) paste_text_ = PastedText(paste_bytes_, options_.utf8);
  paste_ = PasteState::kNone;
  paste_bytes_.clear();
}

std::string PastedText(std::string_view bytes, bool utf8) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == '\r' || b == '\n') {
      text.push_back('\r');
      i += b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (b == '\t') {
      text.push_back('\t');
      ++i;
      continue;
    }
    if (b < 0x80 || !utf8) {
      // Other control bytes have no character to type: as one 437 lacks.
      const bool control = b < 32 || b == kDelByte;
      text.push_back(static_cast<char>(b < 0x80 ? (control ? 0 : b) : TypedChar(b).code));
      ++i;
      continue;
    }
    const utf8::Decoded d = utf8::DecodeAt(bytes, i);
    text.push_back(static_cast<char>(d.status == utf8::Decoded::kChar ? TypedChar(d.c).code : 0));
    i += d.length < 1 ? 1 : d.length;
  }
  return text;
}

KeyDecoder::Step KeyDecoder::Decode(bool timed_out) const {
  if (pending_.front() == kEsc) return DecodeEscape(timed_out);
  return DecodeSingle(0, timed_out);
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool timed_out) const {
  // A paste begins.
  const std::string& start = options_.paste_start;
  if (!start.empty()) {
    std::size_t n = 0;
    while (n < start.size() && n < pending_.size() &&
           pending_[n] == static_cast<std::uint8_t>(start[n])) {
      ++n;
    }
    if (n == start.size()) return {Status::kPasteStart, n};
    if (n == pending_.size() && n > 1 && !timed_out) return {Status::kIncomplete};
  }
  // The terminal's own sequences first; the longest one that matches wins.
  std::size_t best = 0;
  RawKey best_key{};
  bool could_grow = false;
  for (const auto& [seq, key] : options_.extra) {
    if (seq.size() < 2) continue;
    std::size_t n = 0;
    while (n < seq.size() && n < pending_.size() &&
           pending_[n] == static_cast<std::uint8_t>(seq[n])) {
      ++n;
    }
    if (n == seq.size() && n > best) {
      best = n;
      best_key = key;
    } else if (n == pending_.size() && n < seq.size()) {
      could_grow = true;
    }
  }
  if (could_grow && !timed_out) return {Status::kIncomplete};
  if (best > 0) return {Status::kKey, best, best_key};

  if (pending_.size() == 1) {
    if (!timed_out) return {Status::kIncomplete};
    return {Status::kKey, 1, key::kEsc};
  }
  std::uint8_t second = pending_[1];
  if (second == '[') return DecodeCsi(timed_out);
  if (second == 'O') return DecodeSs3(timed_out);
  // Esc pressed twice: the first one is a key of its own.
  if (second == kEsc) return {Status::kKey, 1, key::kEsc};
  // Alt+key arrives as ESC and the key.
  Step inner = DecodeSingle(1, timed_out);
  if (inner.status == Status::kIncomplete) return inner;
  inner.length += 1;
  inner.key.mods |= kModAlt;
  return inner;
}

KeyDecoder::Step KeyDecoder::DecodeCsi(bool timed_out) const {
  const std::size_t size = pending_.size();
  if (size == 2) {
    if (!timed_out) return {Status::kIncomplete};
    return {Status::kKey, 2, CharKey('[', kModAlt)};
  }
  // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
  if (pending_[2] == '[') {
    if (size == 3) return timed_out ? Step{Status::kSwallow, 3} : Step{Status::kIncomplete};
    std::uint8_t c = pending_[3];
    if (c >= 'A' && c <= 'E') {
      return {Status::kKey, 4, key::F(1 + (c - 'A'))};
    }
    return {Status::kSwallow, 4};
  }

  // Parameter bytes, intermediate bytes, one final byte.
  std::vector<int> params;
  bool unusual = false;  // private markers or intermediates: nothing of ours
  bool have_digit = false;
  int value = 0;
  std::size_t i = 2;
  for (; i < size; ++i) {
    std::uint8_t c = pending_[i];
    if (IsDigit(c)) {
      value = value > 9999 ? value : value * 10 + (c - '0');
      have_digit = true;
    } else if (c == ';') {
      params.push_back(have_digit ? value : -1);
      value = 0;
      have_digit = false;
    } else if (c >= 0x30 && c <= 0x3F) {
      unusual = true;
    } else if (c == '$' && have_digit && !unusual) {
      break;  // rxvt's Shift final after a key number
    } else if (c >= 0x20 && c <= 0x2F) {
      unusual = true;
    } else {
      break;
    }
    if (i >= kMaxSequence) return {Status::kSwallow, i + 1};
  }
  if (i == size) {
    if (!timed_out) return {Status::kIncomplete};
    return {Status::kSwallow, size};
  }
  std::uint8_t final_byte = pending_[i];
  std::size_t length = i + 1;
  if ((final_byte < 0x40 || final_byte > 0x7E) && final_byte != '$') {
    // Broken off by a control byte: drop what came before it, keep the byte.
    return {Status::kSwallow, i};
  }
  if (have_digit || !params.empty()) params.push_back(have_digit ? value : -1);
  if (unusual) return {Status::kSwallow, length};

  auto param = [&](std::size_t k, int fallback) {
    return k < params.size() && params[k] >= 0 ? params[k] : fallback;
  };

  // ESC [ n ~ with xterm's ";m" modifiers, or rxvt's $ ^ @ finals.
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    std::optional<RawKey> sc = TildeKey(param(0, 0));
    if (!sc) return {Status::kSwallow, length};
    std::uint8_t mods = XtermModifiers(param(1, 1));
    if (final_byte == '$') mods |= kModShift;
    if (final_byte == '^') mods |= kModCtrl;
    if (final_byte == '@') mods |= kModCtrl | kModShift;
    return {Status::kKey, length, sc->With(mods)};
  }
  if (final_byte == 'Z') return {Status::kKey, length, kShiftTab};
  if (std::optional<RawKey> sc = LetterKey(final_byte)) {
    std::uint8_t mods = params.size() >= 2 ? XtermModifiers(param(1, 1)) : 0;
    return {Status::kKey, length, sc->With(mods)};
  }
  return {Status::kSwallow, length};
}

KeyDecoder::Step KeyDecoder::DecodeSs3(bool timed_out) const {
  const std::size_t size = pending_.size();
  if (size == 2) {
    if (!timed_out) return {Status::kIncomplete};
    return {Status::kKey, 2, CharKey('O', kModAlt)};
  }
  // Some terminals put the modifier digit between: ESC O 5 P.
  std::size_t i = 2;
  int mod_param = 0;
  while (i < size && IsDigit(pending_[i]) && i < 4)
    mod_param = mod_param * 10 + (pending_[i++] - '0');
  if (i == size) return timed_out ? Step{Status::kSwallow, size} : Step{Status::kIncomplete};
  std::uint8_t c = pending_[i];
  std::size_t length = i + 1;
  if (c < 0x40 || c > 0x7E) return {Status::kSwallow, i};
  if (std::optional<RawKey> sc = LetterKey(c)) {
    return {Status::kKey, length, sc->With(XtermModifiers(mod_param))};
  }
  if (std::optional<std::uint8_t> ch = KeypadChar(c)) return {Status::kKey, length, CharKey(*ch)};
  return {Status::kSwallow, length};
}

KeyDecoder::Step KeyDecoder::DecodeSingle(std::size_t at, bool timed_out) const {
  std::uint8_t b = pending_[at];
  if (b == '\r' || b == '\n') return {Status::kKey, 1, key::kEnter};
  bool erase = options_.erase != 0 && (options_.erase < 32 || options_.erase == kDelByte) &&
               b == options_.erase;
  if (b == kDelByte || b == key::kBackspace.code || erase)
    return {Status::kKey, 1, key::kBackspace};
  if (b == 0) return {Status::kSwallow, 1};  // Ctrl+Space: no key of the PC's
  if (b < 0x80) return {Status::kKey, 1, CharKey(b)};
  if (options_.utf8) return DecodeUtf8(at, timed_out);
  return {Status::kKey, 1, TypedChar(b)};
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(std::size_t at, bool timed_out) const {
  char bytes[4];
  std::size_t n = 0;
  for (; n < sizeof bytes && at + n < pending_.size(); ++n)
    bytes[n] = static_cast<char>(pending_[at + n]);
  const utf8::Decoded d = utf8::DecodeAt(std::string_view(bytes, n), 0);
  switch (d.status) {
    case utf8::Decoded::kChar:
      return {Status::kKey, d.length, TypedChar(d.c)};
    case utf8::Decoded::kIncomplete:
      if (!timed_out) return {Status::kIncomplete};
      return {Status::kSwallow, pending_.size() - at};
    case utf8::Decoded::kInvalid:
      break;
  }
  return {Status::kSwallow, d.length};
}

}  // namespace stackard
