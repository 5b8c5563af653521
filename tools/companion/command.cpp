#include "tools/companion/command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/version.h"
#include "tools/companion/card_text.h"

namespace stackard::companion {

std::optional<int> StandardOption(const Command& cmd, std::string_view arg) {
  if (arg == "--help") return WriteOut(cmd, cmd.help) ? 0 : kExitFailure;
  if (arg == "--version") {
    // As the program says it: the name, a blank, the version text.
    return WriteOut(cmd, std::string(cmd.name) + " " + kVersionText + "\n") ? 0 : kExitFailure;
  }
  return std::nullopt;
}

std::optional<int> ReadArguments(const Command& cmd, int argc, char** argv, std::size_t most,
                                 const char* too_many, std::vector<std::string>& words,
                                 std::initializer_list<ValueOption> own,
                                 std::initializer_list<FlagOption> flags) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && arg.starts_with("-") && arg != "-") {
      bool taken = false;
      for (const ValueOption& o : own) {
        const bool alone = arg == o.name;
        const bool joined =
            arg.size() > o.name.size() && arg.starts_with(o.name) && arg[o.name.size()] == '=';
        if (!alone && !joined) continue;
        if (alone && ++i == argc) return UsageError(cmd, o.missing);
        *o.value = alone ? std::string(argv[i]) : std::string(arg.substr(o.name.size() + 1));
        taken = true;
        break;
      }
      for (const FlagOption& f : flags) {
        if (arg != f.name) continue;
        *f.set = true;
        taken = true;
        break;
      }
      if (taken) continue;
      if (auto status = StandardOption(cmd, arg)) return status;
      return UsageError(cmd, "unknown option \"" + std::string(arg) + "\"");
    }
    if (words.size() == most) return UsageError(cmd, too_many);
    words.emplace_back(arg);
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
  std::fprintf(stderr, "%s: %s\n", cmd.name, Escaped(reason).c_str());
  return kExitFailure;
}

int UsageError(const Command& cmd, const std::string& reason) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", cmd.name, Escaped(reason).c_str(), cmd.name);
  return kExitUsage;
}

}  // namespace stackard::companion
