// stackard-export [--format csv|json|html] [DIR]: every card of DIR's
// inventory on standard output.

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "store/card_record.h"
#include "tools/companion/command.h"
#include "tools/companion/export.h"
#include "tools/companion/html_page.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/source_file.h"

namespace {

// The text restates rules that main enforces, the three formats and --checklist with html alone,
// so change both together.
constexpr stackard::companion::Command kCommand = {
    "stackard-export",
    "Usage: stackard-export [--format csv|json|html] [--checklist FILE] [DIR]\n"
    "Writes every card of the Stackard inventory in DIR (default: the current\n"
    "directory) to standard output, in file order, in UTF-8.\n"
    "\n"
    "  --format csv      comma-separated values with a header row (the default)\n"
    "  --format json     JSON Lines: one object per card\n"
    "  --format html     one self-contained web page: charts, and a table that\n"
    "                    sorts and filters as Stackard does\n"
    "  --checklist FILE  with --format html: each set's progress against the\n"
    "                    checklist FILE and its missing cards\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "The inventory file is only read; a record marked for deletion (by a\n"
    "deletion still under way, or one that was interrupted) is left out.\n"};

}  // namespace

namespace {

using namespace stackard::companion;

// The output could not be written; already said.
struct OutputFailed {};

// Text written out in pieces as it is made.
class Output {
 public:
  std::string text;
  void Flush(bool all) {
    if (!all && text.size() < kPiece) return;
    if (!WriteOut(kCommand, text)) throw OutputFailed{};
    text.clear();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
};

}  // namespace

int main(int argc, char** argv) {
  GuardStandardStreams();
  std::string format = "csv", checklist_file;
  bool checklist_given = false;
  std::vector<std::string> words;
  if (auto status = ReadArguments(
          kCommand, argc, argv, 1, "more than one directory given", words,
          {{"format", &format, "--format needs csv, json or html"},
           {"checklist", &checklist_file, "--checklist needs a file", &checklist_given}})) {
    return *status;
  }
  int usage = 0;
  const std::optional<std::string> dir = DirectoryArgument(kCommand, words, 0, usage);
  if (!dir) return usage;
  if (format != "csv" && format != "json" && format != "html") {
    return UsageError(kCommand, "unknown format \"" + format + "\": csv, json or html");
  }
  if (checklist_given && format != "html") {
    return UsageError(kCommand, "--checklist goes with --format html");
  }
  return RunGuarded(kCommand, [&] {
    try {
      Output out;
      if (format != "html") {
        // A card at a time: an inventory of any size in the same memory.
        if (format == "csv") AppendCsvHeader(out.text);
        ForEachCard(*dir, [&](const stackard::CardRecord& card) {
          if (format == "csv") {
            AppendCsvRow(out.text, card);
          } else {
            AppendJsonLine(out.text, card);
          }
          out.Flush(false);
        });
        out.Flush(true);
        return 0;
      }
      // One pass over the file, so that the heading and the charts count the
      // very cards the rows list, even while Stackard deletes one: the rows
      // wait in a temporary file until the heading is out.
      PageTally tally;
      HeldCards held;
      Spool rows;
      std::string row;
      ForEachCard(*dir, [&](const stackard::CardRecord& card) {
        tally.Add(card);
        if (checklist_given) held.Add(card);
        row.clear();
        AppendHtmlRow(row, card);
        rows.Write(row);
      });
      std::optional<Checklist> list;
      if (checklist_given) {
        int status = 0;
        list = LoadChecklist(kCommand, checklist_file, held, status);
        if (!list) return status;
      }
      const PageOptions options{MadeDate(), list ? &*list : nullptr};
      // All of the rows are kept before any of the page goes out, so that a
      // temporary file that cannot be written leaves standard output empty.
      rows.Seal();
      out.text = HtmlPageHead(tally, options, [](std::string_view piece) {
        if (!WriteOut(kCommand, piece)) throw OutputFailed{};
      });
      out.Flush(true);
      if (!rows.WriteOut(kCommand)) throw OutputFailed{};
      out.text = HtmlPageTail();
      out.Flush(true);
      return 0;
    } catch (const OutputFailed&) {
      return kExitFailure;
    }
  });
}
