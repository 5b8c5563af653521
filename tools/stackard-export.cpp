// stackard-export [--format csv|json|html] [DIR]: every card of DIR's
// inventory on standard output.

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "tools/companion/command.h"
#include "tools/companion/export.h"
#include "tools/companion/html_page.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/source_file.h"

namespace {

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

int main(int argc, char** argv) {
  using namespace stackard::companion;
  std::string format = "csv", checklist_file;
  std::vector<std::string> dirs;
  if (auto status = ReadArguments(kCommand, argc, argv, 1, "more than one directory given", dirs,
                                  {{"--format", &format, "--format needs csv, json or html"},
                                   {"--checklist", &checklist_file, "--checklist needs a file"}})) {
    return *status;
  }
  bool checklist_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--checklist" || arg.starts_with("--checklist=")) checklist_given = true;
  }
  const std::string dir = dirs.empty() || dirs[0].empty() ? "." : dirs[0];
  if (format != "csv" && format != "json" && format != "html") {
    return UsageError(kCommand, "unknown format \"" + format + "\": csv, json or html");
  }
  if (checklist_given && format != "html") {
    return UsageError(kCommand, "--checklist goes with --format html");
  }
  try {
    auto cards = ReadCards(dir);
    std::optional<Checklist> list;
    if (checklist_given) {
      int status = 0;
      list = LoadChecklist(kCommand, checklist_file, cards, status);
      if (!list) return status;
    }
    std::string text;
    if (format == "html") {
      PageOptions options{MadeDate(), list ? &*list : nullptr};
      text = ExportHtml(cards, options);
    } else {
      text = format == "csv" ? ExportCsv(cards) : ExportJsonLines(cards);
    }
    return WriteOut(kCommand, text) ? 0 : kExitFailure;
  } catch (const stackard::FatalError& e) {
    return Fail(kCommand, e.what());
  }
}
