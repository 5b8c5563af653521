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

CommandResult RunCommand(const std::vector<std::string>& argv, std::string_view input = {},
                         const std::filesystem::path& cwd = {});

}  // namespace stackard::testing
