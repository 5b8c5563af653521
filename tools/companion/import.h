#pragma once
// Bringing in the cards of a CSV file: all of them or, when any row is
// wrong, none.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/card_record.h"
#include "store/compact.h"
#include "tools/companion/csv.h"

namespace stackard::companion {

struct ImportProblem {
  int line;  // of the CSV text, from 1
  std::string reason;
};

// The column names, as a message lists them.
std::string ColumnList();

// The fields a header row names, or the problems with it (an unknown or a
// twice named column); a checklist's header is read the same way.
std::vector<Field> ReadColumns(const CsvRow& header, std::vector<ImportProblem>& problems);

struct ImportPlan {
  std::vector<CardRecord> cards;
  std::vector<ImportProblem> problems;  // any of them refuses the whole file
};

// The cards of a CSV text with a header row naming its columns (any order,
// any subset), checked as a whole for an inventory that holds `held` cards.
// Texts are stored as given; an empty Quantity is 1, any other is taken by
// the entry form's numeric rule.
ImportPlan PlanImport(std::string_view csv, int held);

struct ImportOutcome {
  bool locked_out = false;              // someone else works in the directory: nothing done
  std::vector<ImportProblem> problems;  // the file was refused: nothing written
  int added = 0;
  int total = 0;  // cards in the inventory afterwards
};

// Checks the CSV text and appends its cards to the inventory of `dir` under
// the directory lock, the whole new file written as the scratch file and
// renamed over the old one. Throws FatalError when the directory or a file
// operation fails; the inventory is then as it was, unless only the final
// directory sync failed.
ImportOutcome ImportCsv(const std::filesystem::path& dir, std::string_view csv,
                        FileOps& ops = PosixFileOps());

}  // namespace stackard::companion
