#include "tools/companion/command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef STACKARD_VERSION
#define STACKARD_VERSION "unknown"
#endif

namespace stackard::companion {

std::optional<int> StandardOption(const Command& cmd, std::string_view arg) {
  if (arg == "--help") return WriteOut(cmd, cmd.help) ? 0 : kExitFailure;
  if (arg == "--version") {
    return WriteOut(cmd, std::string(cmd.name) + " (Stackard) " + STACKARD_VERSION + "\n")
               ? 0
               : kExitFailure;
  }
  return std::nullopt;
}

bool WriteOut(const Command& cmd, std::string_view text) {
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  ok = std::fflush(stdout) == 0 && ok;
  if (!ok) {
    Fail(cmd,
         std::string("cannot write the output: ") + (errno ? std::strerror(errno) : "write error"));
  }
  return ok;
}

int Fail(const Command& cmd, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", cmd.name, reason.c_str());
  return kExitFailure;
}

int UsageError(const Command& cmd, const std::string& reason) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", cmd.name, reason.c_str(), cmd.name);
  return kExitUsage;
}

}  // namespace stackard::companion
