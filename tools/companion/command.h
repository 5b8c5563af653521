#pragma once
// What the companion commands share: --help and --version, output that is
// checked, and a failure as one line on stderr. None of them touches the
// terminal's modes.

#include <optional>
#include <string>
#include <string_view>

namespace stackard::companion {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  const char* help;  // the whole --help text
};

// The exit status for "--help" or "--version", nothing for other arguments.
std::optional<int> StandardOption(const Command& cmd, std::string_view arg);

// Writes all of `text` to standard output; on failure says so and returns false.
bool WriteOut(const Command& cmd, std::string_view text);

// "name: reason" on stderr; returns kExitFailure.
int Fail(const Command& cmd, const std::string& reason);

// "name: reason (see name --help)" on stderr; returns kExitUsage.
int UsageError(const Command& cmd, const std::string& reason);

}  // namespace stackard::companion
