// stackard-export [--format csv|json] [DIR]: every card of DIR's inventory
// on standard output.

#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "tools/companion/command.h"
#include "tools/companion/export.h"
#include "tools/companion/inventory_read.h"

namespace {

constexpr stackard::companion::Command kCommand = {
    "stackard-export",
    "Usage: stackard-export [--format csv|json] [DIR]\n"
    "Writes every card of the Stackard inventory in DIR (default: the current\n"
    "directory) to standard output, in file order, in UTF-8.\n"
    "\n"
    "  --format csv   comma-separated values with a header row (the default)\n"
    "  --format json  JSON Lines: one object per card\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "The inventory file is only read; a record marked for deletion (by a\n"
    "deletion still under way, or one that was interrupted) is left out.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  std::string format = "csv";
  std::vector<std::string> dirs;
  if (auto status = ReadArguments(kCommand, argc, argv, 1, "more than one directory given", dirs,
                                  {{"--format", &format, "--format needs csv or json"}})) {
    return *status;
  }
  const std::string dir = dirs.empty() || dirs[0].empty() ? "." : dirs[0];
  if (format != "csv" && format != "json") {
    return UsageError(kCommand, "unknown format \"" + format + "\": csv or json");
  }
  try {
    auto cards = ReadCards(dir);
    std::string text = format == "csv" ? ExportCsv(cards) : ExportJsonLines(cards);
    return WriteOut(kCommand, text) ? 0 : kExitFailure;
  } catch (const stackard::FatalError& e) {
    return Fail(kCommand, e.what());
  }
}
