// Any bytes as a CSV file to import: the parse never crashes, its rows come
// in order, a row written back field by field reads the same, and the
// import's plan either refuses the file or gives whole cards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/companion/csv.h"
#include "tools/companion/import.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stackard::companion;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int last_line = 0;
  for (const CsvRow& row : ParseCsv(text)) {
    Check(row.line > last_line);
    last_line = row.line;
    if (!row.error.empty() || (row.fields.size() == 1 && row.fields[0].empty())) continue;
    // Behind a first row, so that a field starting with a byte order mark
    // is not taken for one.
    std::string again = "x\r\n";
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
      if (i > 0) again += ',';
      again += CsvField(row.fields[i]);
    }
    again += "\r\n";
    std::vector<CsvRow> back = ParseCsv(again);
    Check(back.size() == 2 && back[1].error.empty() && back[1].fields == row.fields);
  }
  ImportPlan plan = PlanImport(text, 0);
  Check(plan.problems.empty() || plan.cards.empty());
  return 0;
}
