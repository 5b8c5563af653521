#pragma once
// Files the companion commands read: a CSV to import, a checklist; and the
// spool that holds an output until it is known to be whole.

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

// What a file is called in messages: its name, or "standard input" for -.
std::string ShownName(const std::string& name);

// The checklist in `file` read against `held` (ReadChecklist), its problems
// told as they are found; on a problem `status` is set and nothing returned.
std::optional<Checklist> LoadChecklist(const Command& cmd, const std::string& file,
                                       const HeldCards& held, int& status,
                                       const RowBytesSink& wanted = {});

// An unnamed file in $TMPDIR (else /tmp), read and written, gone with its
// descriptor. Throws FatalError when none can be made.
int OpenTemporaryFile();

// An output kept until it is complete, in memory while it is small, then in
// an unnamed temporary file of $TMPDIR: nothing of a list that is then
// refused reaches standard output.
class Spool {
 public:
  Spool() = default;
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Throws FatalError when the temporary file cannot be made or written.
  void Write(std::string_view bytes);
  // All of it kept where it can be read back; throws FatalError as Write.
  // Called before anything else goes out, so that a temporary file that
  // cannot be written leaves standard output untouched.
  void Seal();
  // All of it to standard output (sealed first); false, after saying so,
  // when that fails.
  bool WriteOut(const Command& cmd);

 private:
  static constexpr std::size_t kInMemory = 64 * 1024;
  void Flush();
  int fd_ = -1;
  std::string buf_;
};

}  // namespace stackard::companion
