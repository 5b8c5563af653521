#pragma once
// Runs a built program as a user would from a shell: arguments, standard
// input, a working directory; standard output, standard error and the exit
// status come back.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stackard::testing {

struct CommandResult {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// In a forked child: runs the program argv[0] with `argv`, or ends the child
// with status 127.
[[noreturn]] void ExecOrExit(const std::vector<std::string>& argv);

CommandResult RunCommand(const std::vector<std::string>& argv, std::string_view input = {},
                         const std::filesystem::path& cwd = {});

// The standard output of a shell command line (for the system's own tools:
// dpkg-deb, gzip, pdfinfo, lpstat); empty when it could not be run.
std::string ShellOutput(const std::string& command);

}  // namespace stackard::testing
