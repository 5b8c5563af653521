#include "tools/companion/csv.h"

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

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {
    if (s_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }

  std::vector<CsvRow> Rows() {
    std::vector<CsvRow> rows;
    while (pos_ < s_.size()) {
      if (AtLineEnd()) {
        EndLine();
        continue;
      }
      CsvRow row;
      row.line = line_;
      row.begin = pos_;
      bool open = ReadRow(row);
      row.end = pos_;
      rows.push_back(std::move(row));
      if (open) break;
    }
    return rows;
  }

 private:
  bool AtLineEnd() const { return s_[pos_] == '\r' || s_[pos_] == '\n'; }

  // Steps over one CR LF, LF or CR.
  void EndLine() {
    if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  void Fail(CsvRow& row, const std::string& why) {
    if (row.error.empty()) row.error = why;
  }

  std::string FieldOrdinal(const CsvRow& row) const {
    return "field " + std::to_string(row.fields.size() + 1);
  }

  // Reads one row up to and including its line end. True when the text
  // ended inside a quoted field.
  bool ReadRow(CsvRow& row) {
    for (;;) {
      std::string field;
      if (pos_ < s_.size() && s_[pos_] == '"') {
        int opened = line_;
        ++pos_;
        for (;;) {
          if (pos_ >= s_.size()) {
            Fail(row, "unbalanced quotes: the quoted " + FieldOrdinal(row) + " opened on line " +
                          std::to_string(opened) + " is never closed");
            row.fields.push_back(std::move(field));
            return true;
          }
          char c = s_[pos_];
          if (c == '"') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
              field += '"';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          if (c == '\n' || (c == '\r' && !(pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n'))) {
            ++line_;
          }
          field += c;
          ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] != ',' && !AtLineEnd()) {
          Fail(row, "text after the closing quote of " + FieldOrdinal(row));
          while (pos_ < s_.size() && s_[pos_] != ',' && !AtLineEnd()) ++pos_;
        }
      } else {
        while (pos_ < s_.size() && s_[pos_] != ',' && !AtLineEnd()) {
          if (s_[pos_] == '"') {
            Fail(row, "a quote inside the unquoted " + FieldOrdinal(row) +
                          " (quote the whole field and double the quote)");
          }
          field += s_[pos_++];
        }
      }
      row.fields.push_back(std::move(field));
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size()) EndLine();
      return false;
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text) {
  return Parser(text).Rows();
}

}  // namespace stackard::companion
