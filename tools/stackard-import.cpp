// stackard-import FILE [DIR]: appends the cards of a CSV file to DIR's
// inventory, all of them or none.

#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "tools/companion/command.h"
#include "tools/companion/import.h"
#include "tools/companion/source_file.h"

namespace {

constexpr stackard::companion::Command kCommand = {
    "stackard-import",
    "Usage: stackard-import FILE [DIR]\n"
    "Appends the cards of the CSV file FILE (- for standard input) to the\n"
    "Stackard inventory in DIR (default: the current directory).\n"
    "\n"
    "The first row names the columns: any of IssueYear, IssueCompany, TypeSet,\n"
    "CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments, in\n"
    "any order; a missing column leaves its field blank. An empty Quantity is 1.\n"
    "When any row is wrong, every wrong row is reported with its line number and\n"
    "nothing is written. The import is refused while Stackard works in DIR.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  std::vector<std::string> words;
  if (auto status = ReadArguments(kCommand, argc, argv, 2, "too many arguments", words)) {
    return *status;
  }
  if (words.empty()) return UsageError(kCommand, "no CSV file given");
  const std::string file = words[0];
  const std::string dir = words.size() > 1 && !words[1].empty() ? words[1] : ".";

  std::string error;
  std::string csv = ReadSource(file, error);
  if (!error.empty()) return Fail(kCommand, error + "; nothing was written");
  const std::string shown = ShownName(file);
  try {
    ImportOutcome outcome = ImportCsv(dir, csv);
    if (outcome.locked_out) {
      return Fail(kCommand, "\"" + dir +
                                "\" is in use by Stackard or another companion command; "
                                "nothing was written");
    }
    if (!outcome.problems.empty()) {
      return ReportProblems(kCommand, shown, outcome.problems, "nothing was written");
    }
    return WriteOut(kCommand, "added " + std::to_string(outcome.added) +
                                  (outcome.added == 1 ? " card" : " cards") +
                                  "; the inventory holds " + std::to_string(outcome.total) + "\n")
               ? 0
               : kExitFailure;
  } catch (const stackard::FatalError& e) {
    return Fail(kCommand, e.what());
  }
}
