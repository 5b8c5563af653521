#pragma once
// Bringing in the cards of a CSV file: all of them or, when any row is
// wrong, none.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/card_record.h"
#include "store/compact.h"
#include "tools/companion/csv.h"

namespace stackard::companion {

struct ImportProblem {
  int line;  // of the CSV text, from 1; 0 for the file as a whole
  std::string reason;
};
// Takes each problem as it is found.
using ProblemSink = std::function<void(const ImportProblem&)>;

// The column names, as a message lists them.
std::string ColumnList();

// The fields a header row names, or the problems with it (an unknown or a
// twice named column); a checklist's header is read the same way.
std::vector<Field> ReadColumns(const CsvRow& header, std::vector<ImportProblem>& problems);

// "the row has 2 fields; the header names 3".
std::string RowWidthProblem(std::size_t fields, std::size_t columns);

struct ImportPlan {
  std::vector<CardRecord> cards;
  int empty_rows = 0;                   // rows of empty cells alone, skipped
  std::vector<ImportProblem> problems;  // any of them refuses the whole file
};

// Takes each card of a row found good.
using CardSink = std::function<void(const CardRecord&)>;

// Checks the rows of `csv`, a header naming its columns (any order, any
// subset) and then cards, for an inventory that holds `held` cards; stops
// at the first row past 9999 cards. Every problem goes to `report`; while
// there is none, each card goes to `take`. Texts are stored as given; a
// Quantity is empty (1) or a whole number. A row of bare commas (every cell
// empty, none quoted) is no card: it is skipped and counted in `empty`.
void CheckImport(CsvReader& csv, int held, const ProblemSink& report, const CardSink& take,
                 int* empty = nullptr);

// The same for a text held in memory.
ImportPlan PlanImport(std::string_view csv, int held);

struct ImportOutcome {
  bool locked_out = false;              // someone else works in the directory: nothing done
  std::vector<ImportProblem> problems;  // the file was refused: nothing written
  int refused = 0;                      // how many problems, also those given to a sink
  int added = 0;
  int total = 0;       // cards in the inventory afterwards
  int empty_rows = 0;  // rows of empty cells alone, skipped
  // What the new file could not keep of the old one's access; empty when
  // it kept it all.
  std::string access_note;
};

// Checks the CSV text and appends its cards to the inventory of `dir` under
// the directory lock, the whole new file written as the scratch file and
// renamed over the old one. The text is read and the new file written a
// piece at a time, and no inventory file is made before the new one is
// complete. Problems go to
// `report` when given, else into the outcome. Throws FatalError when the
// directory, the text or a file operation fails; the inventory is then as it
// was, unless only the final directory sync failed.
ImportOutcome ImportCsv(const std::filesystem::path& dir, const CsvSource& csv,
                        FileOps& ops = PosixFileOps(), const ProblemSink& report = {});
ImportOutcome ImportCsv(const std::filesystem::path& dir, std::string_view csv,
                        FileOps& ops = PosixFileOps());

}  // namespace stackard::companion
