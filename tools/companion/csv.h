#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas,
// rows ended by CR LF (a plain LF or CR is taken too), a field quoted when
// it holds a comma, a quote or a line break, quotes inside doubled.

#include <string>
#include <string_view>
#include <vector>

namespace stackard::companion {

// One field as written: quoted only when it must be.
std::string CsvField(std::string_view text);

struct CsvRow {
  int line = 0;  // where the row begins, from 1
  std::vector<std::string> fields;
  std::string error;  // why the row is malformed; empty when it is not
  // The row's bytes in the text, its line end included.
  std::size_t begin = 0, end = 0;
};

// Splits `text` into rows. A leading UTF-8 byte order mark is skipped, and
// so are empty lines. A quoted field still open at the end of the text ends
// the parse with an error row.
std::vector<CsvRow> ParseCsv(std::string_view text);

}  // namespace stackard::companion
