#pragma once
// What the companion commands share: --help and --version, output that is
// checked, and a failure as one line on stderr. None of them touches the
// terminal's modes.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stackard::companion {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  const char* help;  // the whole --help text
};

// The exit status for "--help" or "--version", nothing for other arguments.
std::optional<int> StandardOption(const Command& cmd, std::string_view arg);

// A command's own option with a value: "--name VALUE" or "--name=VALUE".
struct ValueOption {
  std::string_view name;
  std::string* value;
  const char* missing;  // the usage error when no value follows
};

// A command's own option without a value: "--name".
struct FlagOption {
  std::string_view name;
  bool* set;
};

// Reads the command line into `words`, at most `most` of them (more is the
// usage error `too_many`): "--" ends the options, --help and --version are
// answered, `own` are the command's options with a value, any other option
// is a usage error. `flags` are its options without a value. The exit status
// when the command is to end at once.
std::optional<int> ReadArguments(const Command& cmd, int argc, char** argv, std::size_t most,
                                 const char* too_many, std::vector<std::string>& words,
                                 std::initializer_list<ValueOption> own = {},
                                 std::initializer_list<FlagOption> flags = {});

// Writes all of `text` to standard output; on failure says so and returns false.
bool WriteOut(const Command& cmd, std::string_view text);

// "name: reason" on stderr, what a terminal cannot show escaped; returns
// kExitFailure.
int Fail(const Command& cmd, const std::string& reason);

// "name: reason (see name --help)" on stderr; returns kExitUsage.
int UsageError(const Command& cmd, const std::string& reason);

}  // namespace stackard::companion
