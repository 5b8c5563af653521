// stackard-summary [DIR]: what DIR's inventory holds, at a glance.

#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "tools/companion/command.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/summary.h"

namespace {

constexpr stackard::companion::Command kCommand = {
    "stackard-summary",
    "Usage: stackard-summary [DIR]\n"
    "Prints the number of cards and the total quantity of the Stackard inventory\n"
    "in DIR (default: the current directory), then the cards and their quantity\n"
    "by issue year, by issuing company and by team.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The inventory file is only read; a record marked for deletion (by a\n"
    "deletion still under way, or one that was interrupted) is not counted.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  std::vector<std::string> dirs;
  if (auto status = ReadArguments(kCommand, argc, argv, 1, "more than one directory given", dirs)) {
    return *status;
  }
  const std::string dir = dirs.empty() || dirs[0].empty() ? "." : dirs[0];
  try {
    return WriteOut(kCommand, Summarize(ReadCards(dir))) ? 0 : kExitFailure;
  } catch (const stackard::FatalError& e) {
    return Fail(kCommand, e.what());
  }
}
