// stackard-import [--replace] [--dry-run] FILE [DIR]: appends the cards of
// a CSV file to DIR's inventory, or makes them the inventory, all of them or
// none.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/companion/card_text.h"
#include "tools/companion/command.h"
#include "tools/companion/import.h"
#include "tools/companion/source_file.h"

namespace {

// Reads cards from a CSV file, appends them to an inventory or puts them in its place, and says in
// one line what was done or would be. main checks the arguments, opens the source and hands
// ImportCsv a reader and a callback for problems; the ImportOutcome that comes back decides
// between a refusal and the line Report builds. The exit status turns on whether the new cards are
// in place: until then a failed write to standard output is a failure, afterwards only a warning.
constexpr stackard::companion::Command kCommand = {
    "stackard-import",
    "Usage: stackard-import [--replace] [--dry-run] FILE [DIR]\n"
    "Appends the cards of the CSV file FILE (- for standard input) to the\n"
    "Stackard inventory in DIR (default: the current directory).\n"
    "\n"
    "The first row names the columns: any of IssueYear, IssueCompany, TypeSet,\n"
    "CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments, in\n"
    "any order; a missing column leaves its field blank. A Quantity is empty\n"
    "(one copy) or a whole number from -32768 to 32767. A row of empty cells\n"
    "alone is skipped. When any row is wrong, every wrong row is reported with\n"
    "its line number and nothing is written; the file is read no further than\n"
    "the row that would pass 9999 cards, nor past its line 20000.\n"
    "The import is refused while Stackard works in DIR.\n"
    "\n"
    "  --replace      make the inventory hold the file's cards alone, in its\n"
    "                 order (an edited export), keeping the old inventory\n"
    "                 file as Stackard.Bak beside it\n"
    "  -n, --dry-run  check the whole file and say what the import would do,\n"
    "                 writing nothing\n"
    "  --help         show this text\n"
    "  --version      show the version\n"};

using stackard::companion::ImportOutcome;
using stackard::companion::Plural;

// "12 of them were held already and are now held twice", or as it would be.
std::string Doubled(const ImportOutcome& o, bool dry) {
  std::string held =
      dry ? " held already and would be held twice" : " held already and now held twice";
  std::string text;
  // A file of one card gets "it", one match among several cards "1 of them", and other counts the
  // number itself: 12 added with 3 matched reads "3 of them were held already". Report calls this
  // only when matched is above 0, so the last branch never has to word a zero.
  if (o.matched == 1 && o.added == 1) {
    text = dry ? "it is held already and would be held twice"
               : "it was held already and is now held twice";
  } else if (o.matched == 1) {
    text = dry ? "1 of them is held already and would be held twice"
               : "1 of them was held already and is now held twice";
  } else {
    text = std::to_string(o.matched) + (dry ? " of them are held already and would be held twice"
                                            : " of them were held already and are now held twice");
  }
  return " (" + text + "; --replace makes the inventory the file)";
}

// The one line that says what the import did, or would do.
std::string Report(const ImportOutcome& o, bool replace, bool dry) {
  std::string line;
  // Returns before the counts and the notes on empty rows, the backup and the dry run are added.
  // An append does not come this way even when same is set, since it still adds its cards.
  if (replace && o.same) {
    return "the inventory holds the file's " + Plural(o.total, "card", "cards") +
           " already, in its order; nothing was written";
  }
  if (replace) {
    // Here added and held both include the matched cards, so matched is taken off each. With 12
    // cards from the file, 10 held and 9 matched, the line says 3 added, 1 removed, 9 unchanged.
    line = std::string(dry ? "would replace" : "replaced") +
           " the inventory: " + Plural(o.added - o.matched, "card", "cards") + " added, " +
           std::to_string(o.held - o.matched) + " removed, " + std::to_string(o.matched) +
           " unchanged; it " + (dry ? "would hold " : "holds ") + std::to_string(o.total);
  } else {
    // Keep "added " as the opening of a written append: main cuts exactly those six characters off
    // when it quotes this line in a warning.
    line = (dry ? "would add " : "added ") + Plural(o.added, "card", "cards");
    if (o.matched > 0) line += Doubled(o, dry);
    line += std::string("; the inventory ") + (dry ? "would hold " : "holds ") +
            std::to_string(o.total);
  }
  if (o.empty_rows > 0) {
    line += "; " + Plural(o.empty_rows, "empty row", "empty rows") + " skipped";
  }
  // An empty backup path means there is no kept file to name.
  if (replace && !o.backup.empty()) {
    line += std::string("; the old inventory ") + (dry ? "would be" : "is") + " kept as " +
            o.backup.lexically_normal().string();
  }
  if (dry) line += "; a dry run: nothing was written";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  GuardStandardStreams();
  // A reader gone away is said as a write error: once the new file is in
  // place the import has succeeded, whoever reads the report.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words;
  bool replace = false, dry_run = false;
  // Takes at most two words, FILE and then DIR. When a status comes back the run ends here with
  // it, before either is looked at.
  if (auto status = ReadArguments(kCommand, argc, argv, 2, "too many arguments", words, {},
                                  {{"replace", &replace}, {"dry-run", &dry_run, 'n'}})) {
    return *status;
  }
  if (words.empty()) return UsageError(kCommand, "no CSV file given");
  int usage = 0;
  // Index 1, because words[0] is the CSV file. When no directory comes back, usage holds the exit
  // status.
  const std::optional<std::string> given = DirectoryArgument(kCommand, words, 1, usage);
  if (!given) return usage;
  const std::string& file = words[0];
  const std::string& dir = *given;
  const ImportOptions options{replace ? ImportMode::kReplace : ImportMode::kAppend, dry_run};

  return RunGuarded(
      kCommand,
      [&] {
        // Opened before ImportCsv is called, so a file that cannot be opened ends the run with the
        // inventory untouched. The reader below refers to this object, which therefore has to live
        // until ImportCsv returns.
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
            dir, [&source](char* buf, std::size_t size) { return source.Read(buf, size); },
            stackard::PosixFileOps(), report, options);
        // The refusals are tested from the widest to the narrowest: the directory in use, then the
        // file as a whole, then single rows. Each returns, so only one closing message is given.
        if (outcome.locked_out) {
          return Fail(kCommand, "\"" + dir +
                                    "\" is in use by Stackard or another companion command; "
                                    "nothing was written");
        }
        if (!whole_file.empty())
          return Fail(kCommand, shown + ": " + whole_file + "; nothing was written");
        // refused only tells that something was turned down; the number shown is rows, counted in
        // the callback.
        if (outcome.refused > 0) {
          return Fail(kCommand,
                      shown + ": " + Plural(rows, "row", "rows") + " refused; nothing was written");
        }
        const std::string line = Report(outcome, replace, dry_run);
        // Nothing was changed on this path, so the line is the whole result and failing to print
        // it fails the run.
        if (dry_run || !outcome.written) {
          if (std::optional<std::string> why = TryWriteOut(line + "\n")) {
            return Fail(kCommand, "cannot write the output: " + *why + "; nothing was written");
          }
          return 0;
        }
        // The cards are in place from here on: whatever follows, the status
        // says they were written, so that no script writes them twice.
        if (!outcome.access_note.empty()) {
          std::fprintf(stderr, "%s: warning: %s\n", kCommand.name,
                       Escaped(outcome.access_note).c_str());
        }
        for (const std::string& w : outcome.warnings) {
          std::fprintf(stderr, "%s: warning: %s\n", kCommand.name, Escaped(w).c_str());
        }
        if (std::optional<std::string> why = TryWriteOut(line + "\n")) {
          // Reached only after a real write, so an appended line starts with "added ": "added 12
          // cards; the inventory holds 40" becomes "the cards were added (12 cards; the inventory
          // holds 40)".
          const std::string done = replace ? "the inventory was replaced (" + line + ")"
                                           : "the cards were added (" + line.substr(6) + ")";
          std::fprintf(stderr, "%s: warning: cannot write the output (%s); %s\n", kCommand.name,
                       why->c_str(), Escaped(done).c_str());
        }
        return 0;
      },
      "; nothing was written");
}
