#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas,
// rows ended by CR LF (a plain LF or CR is taken too), a field quoted when
// it holds a comma, a quote or a line break, quotes inside doubled.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stackard::companion {

// One field as written: quoted only when it must be.
std::string CsvField(std::string_view text);

struct CsvRow {
  int line = 0;  // where the row begins, from 1
  std::vector<std::string> fields;
  std::string error;    // why the row is malformed; empty when it is not
  bool quoted = false;  // a field of it was quoted
  // It stands for the rest of a text that passed its bound of lines: it
  // has no fields, and no row follows.
  bool past_bound = false;
  // The row's bytes in the text, its line end included.
  std::size_t begin = 0, end = 0;
};

// The most of one row that is kept, counting each field as one byte more:
// a longer row is malformed and the last row given, so that no input can
// fill the memory or keep the reader going for ever.
inline constexpr std::size_t kMaxRowBytes = 64 * 1024;

// The most lines a text may have unless the reader is given fewer: no line
// number can grow past what an int holds, whatever the input.
inline constexpr int kMaxCsvLines = 2'000'000'000;

// Gives the next bytes of a text into `buf`, at most `size`; 0 at its end.
// Throws when the text cannot be read.
using CsvSource = std::function<std::size_t(char* buf, std::size_t size)>;

// The rows of a text read a piece at a time, so that only the row at hand
// is held. A leading UTF-8 byte order mark is skipped, and so are empty
// lines. A quoted field still open at the end of the text ends the rows
// with an error row; so does a row that begins past `max_lines` (empty
// lines count), marked past_bound.
class CsvReader {
 public:
  explicit CsvReader(CsvSource source, int max_lines = kMaxCsvLines);

  // The next row into `row` (its strings reused); false at the end.
  bool Next(CsvRow& row);
  // What the text is, when it is no CSV of ours: UTF-16 (as a spreadsheet
  // saves "Unicode text") or UTF-32; then it gives no rows. Known after the
  // first Next.
  const std::string& Foreign() const { return foreign_; }

 private:
  // The byte `ahead` of the current one, or -1 past the end of the text.
  int Peek(std::size_t ahead = 0) {
    if (pos_ + ahead < buf_.size()) return static_cast<unsigned char>(buf_[pos_ + ahead]);
    return PeekSlow(ahead);
  }
  int PeekSlow(std::size_t ahead);
  void Start();
  bool AtLineEnd() { return Peek() == '\r' || Peek() == '\n'; }
  void EndLine();
  bool ReadRow(CsvRow& row);
  std::string& NewField(CsvRow& row);
  // Appends the `n` bytes at the current one to `field`, while the row may grow.
  void Keep(std::string& field, std::size_t n);
  void Fail(CsvRow& row, const std::string& why);
  bool PastBound(CsvRow& row);

  CsvSource source_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t base_ = 0;  // where buf_ begins in the text
  bool ended_ = false;
  bool started_ = false;
  int line_ = 1;
  int max_lines_;
  bool past_bound_ = false;
  std::size_t fields_ = 0;  // of the row at hand, kept or not
  std::size_t stored_ = 0;  // of them in the row's strings
  std::size_t kept_ = 0;    // bytes of the row at hand, and one per field
  bool too_long_ = false;
  std::string dropped_;  // stands for the fields of a row past its size
  std::string foreign_;
};

// All rows of a text held in memory.
std::vector<CsvRow> ParseCsv(std::string_view text);

// A source reading from `text`.
CsvSource TextSource(std::string_view text);

}  // namespace stackard::companion
