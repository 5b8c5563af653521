#include "tools/companion/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace stackard::companion {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The bytes that end a run of plain field text, outside and inside quotes.
struct Stops {
  bool plain[256] = {};
  bool quoted[256] = {};
  constexpr Stops() {
    for (unsigned char c : {',', '"', '\r', '\n'}) plain[c] = true;
    for (unsigned char c : {'"', '\r', '\n'}) quoted[c] = true;
  }
};
constexpr Stops kStops;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The high bit of each byte of `w` that equals `c` (and maybe of bytes
// above a match: only the lowest one counts).
constexpr std::uint64_t Matches(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (c * kOnes);
  return (x - kOnes) & ~x & kHigh;
}

// Where the run of plain field text from `at` ends in `buf`: at the first
// stop byte, or at the end of what is there.
std::size_t PlainRunEnd(const std::string& buf, std::size_t at, bool quoted) {
  const char* p = buf.data();
  const std::size_t size = buf.size();
  for (; at + 8 <= size; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + at, 8);
    std::uint64_t m = Matches(w, '"') | Matches(w, '\r') | Matches(w, '\n');
    if (!quoted) m |= Matches(w, ',');
    if (m != 0) return at + static_cast<std::size_t>(__builtin_ctzll(m)) / 8;
  }
  const bool* stop = quoted ? kStops.quoted : kStops.plain;
  while (at < size && !stop[static_cast<unsigned char>(p[at])]) ++at;
  return at;
}

}  // namespace

CsvReader::CsvReader(CsvSource source, int max_lines)
    : source_(std::move(source)), max_lines_(std::min(max_lines, kMaxCsvLines)) {}

int CsvReader::PeekSlow(std::size_t ahead) {
  // What was read is dropped, so that the buffer never holds much more
  // than one piece.
  base_ += pos_;
  buf_.erase(0, pos_);
  pos_ = 0;
  while (buf_.size() <= ahead && !ended_) {
    const std::size_t old = buf_.size();
    buf_.resize(old + kChunk);
    const std::size_t n = source_(buf_.data() + old, kChunk);
    buf_.resize(old + n);
    if (n == 0) ended_ = true;
  }
  return ahead < buf_.size() ? static_cast<unsigned char>(buf_[ahead]) : -1;
}

void CsvReader::Start() {
  started_ = true;
  const int a = Peek(), b = Peek(1), c = Peek(2), d = Peek(3);
  // UTF-32: its byte order mark, or ASCII with three zero bytes beside each
  // letter. Looked for first: its little-endian mark begins as UTF-16's.
  const bool utf32 = (a == 0xFF && b == 0xFE && c == 0 && d == 0) ||
                     (a == 0 && b == 0 && c == 0xFE && d == 0xFF) ||
                     (a > 0 && b == 0 && c == 0 && d == 0) || (a == 0 && b == 0 && c == 0 && d > 0);
  // A spreadsheet's "Unicode text": a UTF-16 byte order mark, or ASCII with
  // a zero byte before or after each letter.
  if (utf32) {
    foreign_ = "the file is UTF-32 text";
  } else if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) ||
             (b >= 0 && (a == 0) != (b == 0))) {
    foreign_ = "the file is UTF-16 text (a spreadsheet's \"Unicode text\")";
  }
  if (!foreign_.empty()) return;
  if (a == 0xEF && b == 0xBB && c == 0xBF) pos_ += 3;
}

void CsvReader::EndLine() {
  if (Peek() == '\r' && Peek(1) == '\n') ++pos_;
  ++pos_;
  ++line_;
}

void CsvReader::Fail(CsvRow& row, const std::string& why) {
  if (row.error.empty()) row.error = why;
}

bool CsvReader::PastBound(CsvRow& row) {
  past_bound_ = true;
  row.line = line_;
  row.begin = row.end = base_ + pos_;
  row.fields.clear();
  row.quoted = false;
  row.past_bound = true;
  row.error =
      "the text has more than " + std::to_string(max_lines_) + " lines; it is read no further";
  return true;
}

bool CsvReader::Next(CsvRow& row) {
  if (!started_) Start();
  if (!foreign_.empty() || too_long_ || past_bound_) return false;
  // Empty lines count: an endless run of them ends here too. A row may
  // take more than one line, at most one per byte of its bound, which
  // kMaxCsvLines leaves room for.
  while (Peek() >= 0 && AtLineEnd()) {
    EndLine();
    if (line_ > max_lines_ && Peek() >= 0) return PastBound(row);
  }
  if (Peek() < 0) return false;
  if (line_ > max_lines_) return PastBound(row);
  row.past_bound = false;
  row.line = line_;
  row.begin = base_ + pos_;
  row.error.clear();
  row.quoted = false;
  fields_ = kept_ = stored_ = 0;
  too_long_ = false;
  ReadRow(row);
  row.end = base_ + pos_;
  row.fields.resize(stored_);
  if (too_long_) {
    // Where such a row would end is not looked for: an endless input would
    // be read for ever.
    Fail(row, "the row is longer than " + std::to_string(kMaxRowBytes) +
                  " bytes; the file is read no further");
  }
  return true;
}

inline std::string& CsvReader::NewField(CsvRow& row) {
  ++fields_;
  if (kept_ >= kMaxRowBytes) {
    too_long_ = true;
    dropped_.clear();
    return dropped_;
  }
  ++kept_;
  if (stored_ < row.fields.size()) {
    row.fields[stored_].clear();
  } else {
    row.fields.emplace_back();
  }
  return row.fields[stored_++];
}

inline void CsvReader::Keep(std::string& field, std::size_t n) {
  const std::size_t room = kMaxRowBytes - std::min(kept_, kMaxRowBytes);
  if (n > room) too_long_ = true;
  const std::size_t take = std::min(n, room);
  field.append(buf_, pos_, take);
  kept_ += take;
  pos_ += n;
}

// Reads one row up to and including its line end. True when the text
// ended inside a quoted field.
bool CsvReader::ReadRow(CsvRow& row) {
  auto ordinal = [this] { return "field " + std::to_string(fields_); };
  for (;;) {
    std::string& field = NewField(row);
    // A row past its bound ends the rows at once: no row end may ever come.
    if (too_long_) return false;
    if (Peek() == '"') {
      const int opened = line_;
      ++pos_;
      row.quoted = true;
      for (;;) {
        const std::size_t end = PlainRunEnd(buf_, pos_, true);
        if (end > pos_) Keep(field, end - pos_);
        if (too_long_) return false;
        const int c = Peek();
        if (c < 0) {
          Fail(row, "unbalanced quotes: the quoted " + ordinal() + " opened on line " +
                        std::to_string(opened) + " is never closed");
          return true;
        }
        if (c == '"') {
          ++pos_;
          if (Peek() != '"') break;
          Keep(field, 1);  // a doubled quote stands for one
        } else if (c == '\r' || c == '\n') {
          if (c == '\n' || Peek(1) != '\n') ++line_;
          Keep(field, 1);
        }
      }
      if (Peek() >= 0 && Peek() != ',' && !AtLineEnd()) {
        Fail(row, "text after the closing quote of " + ordinal());
        while (Peek() >= 0 && Peek() != ',' && !AtLineEnd()) ++pos_;
      }
    } else {
      for (;;) {
        const std::size_t end = PlainRunEnd(buf_, pos_, false);
        if (end > pos_) Keep(field, end - pos_);
        if (too_long_) return false;
        const int c = Peek();
        if (c < 0 || c == ',' || c == '\r' || c == '\n') break;
        if (c == '"') {
          Fail(row, "a quote inside the unquoted " + ordinal() +
                        " (quote the whole field and double the quote)");
          Keep(field, 1);
        }
      }
    }
    if (Peek() == ',') {
      ++pos_;
      continue;
    }
    if (Peek() >= 0) EndLine();
    return false;
  }
}

CsvSource TextSource(std::string_view text) {
  return [text, at = std::size_t{0}](char* buf, std::size_t size) mutable {
    const std::size_t n = std::min(size, text.size() - at);
    std::copy_n(text.data() + at, n, buf);
    at += n;
    return n;
  };
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  CsvReader reader(TextSource(text));
  std::vector<CsvRow> rows;
  CsvRow row;
  while (reader.Next(row)) rows.push_back(row);
  return rows;
}

}  // namespace stackard::companion
