// stackard-import FILE [DIR]: appends the cards of a CSV file to DIR's
// inventory, all of them or none.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "tools/companion/card_text.h"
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
    "any order; a missing column leaves its field blank. A Quantity is empty\n"
    "(one copy) or a whole number from -32768 to 32767. A row of empty cells\n"
    "alone is skipped. When any row is wrong, every wrong row is reported with\n"
    "its line number and nothing is written; the file is read no further than\n"
    "the row that would pass 9999 cards.\n"
    "The import is refused while Stackard works in DIR.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  GuardStandardStreams();
  std::vector<std::string> words;
  if (auto status = ReadArguments(kCommand, argc, argv, 2, "too many arguments", words)) {
    return *status;
  }
  if (words.empty()) return UsageError(kCommand, "no CSV file given");
  int usage = 0;
  const std::optional<std::string> given = DirectoryArgument(kCommand, words, 1, usage);
  if (!given) return usage;
  const std::string& file = words[0];
  const std::string& dir = *given;

  return RunGuarded(
      kCommand,
      [&] {
        InputFile source(file);
        if (!source.Error().empty()) {
          return Fail(kCommand, source.Error() + "; nothing was written");
        }
        const std::string shown = ShownName(file);
        // Each problem told as it is found; the rows refused counted by line.
        std::string whole_file;
        int rows = 0, last_line = 0;
        auto report = [&](const ImportProblem& p) {
          if (p.line == 0) {
            whole_file = p.reason;
            return;
          }
          std::fprintf(stderr, "%s: %s:%d: %s\n", kCommand.name, Escaped(shown).c_str(), p.line,
                       Escaped(p.reason).c_str());
          if (p.line != last_line) ++rows;
          last_line = p.line;
        };
        ImportOutcome outcome = ImportCsv(
            dir,
            [&source](char* buf, std::size_t size) {
              try {
                return source.Read(buf, size);
              } catch (const stackard::FatalError& e) {
                throw stackard::FatalError(std::string(e.what()) + "; nothing was written");
              }
            },
            stackard::PosixFileOps(), report);
        if (outcome.locked_out) {
          return Fail(kCommand, "\"" + dir +
                                    "\" is in use by Stackard or another companion command; "
                                    "nothing was written");
        }
        if (!whole_file.empty())
          return Fail(kCommand, shown + ": " + whole_file + "; nothing was written");
        if (outcome.refused > 0) {
          return Fail(kCommand,
                      shown + ": " + Plural(rows, "row", "rows") + " refused; nothing was written");
        }
        // The cards are in place from here on: whatever follows, the status
        // says they were added, so that no script adds them twice.
        std::string added = Plural(outcome.added, "card", "cards") + "; the inventory holds " +
                            std::to_string(outcome.total);
        if (outcome.empty_rows > 0) {
          added += "; " + Plural(outcome.empty_rows, "empty row", "empty rows") + " skipped";
        }
        if (!outcome.access_note.empty()) {
          std::fprintf(stderr, "%s: warning: %s\n", kCommand.name,
                       Escaped(outcome.access_note).c_str());
        }
        if (std::optional<std::string> why = TryWriteOut("added " + added + "\n")) {
          std::fprintf(stderr,
                       "%s: warning: cannot write the output (%s); the cards were added (%s)\n",
                       kCommand.name, why->c_str(), added.c_str());
        }
        return 0;
      },
      "; nothing was written");
}
