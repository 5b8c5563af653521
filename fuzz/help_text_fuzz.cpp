// Any bytes as the help file: at most 220 lines of at most 58 characters.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "help/help_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stackard;
  HelpText help = ParseHelpText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& line : help.lines) {
    if (line.size() > static_cast<std::size_t>(kHelpWidth)) __builtin_trap();
  }
  return 0;
}
