#pragma once
// What the companion commands share: the command line, --help and
// --version, output that is checked, and a failure as one line on stderr.
// None of them touches the terminal's modes.

#include <functional>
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

// Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes its number (the inventory file as standard
// output would get the report written into it). Each command calls it first.
void GuardStandardStreams();
// Whether standard input or output was closed when the command started.
bool StandardInputClosed();
bool StandardOutputClosed();

// A command's own option with a value: "--name VALUE" or "--name=VALUE".
struct ValueOption {
  const char* name;  // without the dashes
  std::string* value;
  const char* missing;    // the usage error when no value follows
  bool* given = nullptr;  // set when the option is given
};

// A command's own option without a value: "--name", or "-l" when it has a
// letter.
struct FlagOption {
  const char* name;  // without the dashes
  bool* set;
  char letter = 0;
};

// Reads the command line with getopt_long into `words`, at most `most` of
// them (more is the usage error `too_many`): "--" ends the options, --help
// and --version are answered, `own` are the command's options with a value,
// `flags` those without; any other option is a usage error. The exit
// status when the command is to end at once.
std::optional<int> ReadArguments(const Command& cmd, int argc, char** argv, std::size_t most,
                                 const char* too_many, std::vector<std::string>& words,
                                 std::initializer_list<ValueOption> own = {},
                                 std::initializer_list<FlagOption> flags = {});

// The directory a command works in: "." when none is given; nothing, after
// a usage error, when the one given is empty (an unset shell variable would
// otherwise stand for the current directory).
std::optional<std::string> DirectoryArgument(const Command& cmd,
                                             const std::vector<std::string>& words, std::size_t at,
                                             int& status);

// Writes all of `text` to standard output; why it could not, or nothing.
std::optional<std::string> TryWriteOut(std::string_view text);
// The same, a failure said as "cannot write the output: why"; false then.
bool WriteOut(const Command& cmd, std::string_view text);

// "name: reason" on stderr, what a terminal cannot show escaped; returns
// kExitFailure.
int Fail(const Command& cmd, const std::string& reason);

// "name: reason (see name --help)" on stderr; returns kExitUsage.
int UsageError(const Command& cmd, const std::string& reason);

// Runs a command's work: an exception that leaves it is said as a failure
// (a lack of memory as such), with `after` appended, and gives kExitFailure.
int RunGuarded(const Command& cmd, const std::function<int()>& work, const std::string& after = {});

}  // namespace stackard::companion
