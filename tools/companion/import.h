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

// The most lines a file to import may have, empty ones and rows of empty
// cells included: the header and 9999 cards, with room for as many empty
// rows again. A file past it is refused there, so that no endless input
// keeps the directory locked.
inline constexpr int kMaxImportLines = 2 * (kMaxRecords + 1);

struct ImportPlan {
  std::vector<CardRecord> cards;
  int empty_rows = 0;                   // rows of empty cells alone, skipped
  std::vector<ImportProblem> problems;  // any of them refuses the whole file
};

// Takes each card of a row found good.
using CardSink = std::function<void(const CardRecord&)>;

// Checks the rows of `csv`, a header naming its columns (any order, any
// subset) and then cards, for an inventory that holds `held` cards; stops
// at the first row past 9999 cards and at the row past the reader's bound
// of lines. Every problem goes to `report`; while
// there is none, each card goes to `take`. Texts are stored as given; a
// Quantity is empty (1) or a whole number. A row of bare commas (every cell
// empty, none quoted) is no card: it is skipped and counted in `empty`.
void CheckImport(CsvReader& csv, int held, const ProblemSink& report, const CardSink& take,
                 int* empty = nullptr);

// The same for a text held in memory.
ImportPlan PlanImport(std::string_view csv, int held);

// Where `--replace` keeps the inventory it replaced, beside the new one.
inline constexpr const char* kBackupFileName = "Stackard.Bak";

enum class ImportMode {
  kAppend,   // the file's cards after those held
  kReplace,  // the file's cards alone, in its order; the old file kept as Stackard.Bak
};

struct ImportOptions {
  ImportMode mode = ImportMode::kAppend;
  bool dry_run = false;  // everything checked and counted; nothing written, no scratch file
};

struct ImportOutcome {
  bool locked_out = false;              // someone else works in the directory: nothing done
  std::vector<ImportProblem> problems;  // the file was refused: nothing written
  int refused = 0;                      // how many problems, also those given to a sink
  int added = 0;                        // the file's cards
  int total = 0;       // records in the inventory afterwards (or that it would hold)
  int empty_rows = 0;  // rows of empty cells alone, skipped
  int held = 0;        // cards in the inventory before, records marked for deletion not counted
  // Of the file's cards, those equal to a card held before (all ten fields,
  // a text's zero bytes as blanks), each held card paired with one at most.
  int matched = 0;
  bool written = false;  // a new inventory file was put in place
  // Replacing: the inventory held the file's cards already, byte for byte
  // and in its order, so nothing was written.
  bool same = false;
  // Replacing an inventory: where the old file is kept (or would be).
  std::filesystem::path backup;
  // What the new file could not keep of the old one's access; empty when
  // it kept it all.
  std::string access_note;
  // What went wrong once the new file was in place.
  std::vector<std::string> warnings;
};

// Checks the CSV text and writes its cards to the inventory of `dir` under
// the directory lock, after those held or (kReplace) instead of them, the
// whole new file written as the scratch file and renamed over the old one;
// a replaced file is kept as Stackard.Bak. The text is read and the new
// file written a piece at a time, and no inventory file is made before the
// new one is complete. Problems go to `report` when given, else into the
// outcome. Throws FatalError when the directory, the text or a file
// operation fails; the inventory is then as it was, and the message says
// so. A failure once the new file is in place is one of the warnings.
ImportOutcome ImportCsv(const std::filesystem::path& dir, const CsvSource& csv,
                        FileOps& ops = PosixFileOps(), const ProblemSink& report = {},
                        const ImportOptions& options = {});
ImportOutcome ImportCsv(const std::filesystem::path& dir, std::string_view csv,
                        FileOps& ops = PosixFileOps(), const ImportOptions& options = {});

}  // namespace stackard::companion
