#pragma once
// Files the companion commands read as a whole: a CSV to import, a
// checklist.

#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checklist.h"
#include "tools/companion/command.h"
#include "tools/companion/import.h"

namespace stackard::companion {

// A file named on the command line (`-` is standard input), read a piece at
// a time with plain reads that stop at the first end of input: typed at a
// terminal, one Ctrl+D ends the file.
class InputFile {
 public:
  explicit InputFile(std::string name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Why it could not be opened; empty when it was.
  const std::string& Error() const { return error_; }
  // The next bytes into `buf`, at most `size`; 0 at the end. Throws
  // FatalError when the file cannot be read.
  std::size_t Read(char* buf, std::size_t size);

 private:
  std::string name_;
  std::string error_;
  int fd_ = -1;
};

// The whole file, or a reason in `error`.
std::string ReadSource(const std::string& name, std::string& error);

// What a file is called in messages: its name, or "standard input" for -.
std::string ShownName(const std::string& name);

// Each problem as "cmd: FILE:LINE: reason" on stderr, then `outcome` after
// the count of refused rows; returns kExitFailure.
int ReportProblems(const Command& cmd, const std::string& shown,
                   const std::vector<ImportProblem>& problems, const std::string& outcome);

// The checklist in `file`, read into `csv` and checked; on a problem it is reported,
// `status` set and nothing returned.
std::optional<Checklist> LoadChecklist(const Command& cmd, const std::string& file,
                                       std::string& csv, int& status);

}  // namespace stackard::companion
