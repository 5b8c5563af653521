// stackard-summary [DIR]: what DIR's inventory holds, at a glance.

#include <string>
#include <string_view>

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
    "The inventory file is only read.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  std::string dir;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.starts_with("-") && arg != "-") {
      if (auto status = StandardOption(kCommand, arg)) return *status;
      return UsageError(kCommand, "unknown option \"" + std::string(arg) + "\"");
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return UsageError(kCommand, "more than one directory given");
    }
  }
  try {
    return WriteOut(kCommand, Summarize(ReadInventory(dir.empty() ? "." : dir))) ? 0 : kExitFailure;
  } catch (const stackard::FatalError& e) {
    return Fail(kCommand, e.what());
  }
}
