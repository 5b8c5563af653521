/*
 * Gives the commands their input, as bytes from a named file or standard input, and holds an
 * output back until it is complete. A failed open is kept as a text that the caller tests before
 * reading, while failed reads and temporary files throw FatalError. A checklist is pulled through
 * the same reader, its problems printed as they turn up. Held output gathers in a buffer that
 * spills into a nameless file once it is large, and is read back from the start when it is sent.
 */
#include "tools/companion/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fatal_error.h"
#include "tools/companion/card_text.h"

namespace stackard::companion {

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  if (name_ == "-" && StandardInputClosed()) {
    error_ = "standard input is closed: give the file's name, or open standard input on it";
    return;
  }
  fd_ = name_ == "-" ? 0 : ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) error_ = "cannot open \"" + name_ + "\": " + std::strerror(errno);
}

InputFile::~InputFile() {
  // Descriptor 0 is only borrowed for `-` and stays open for the rest of the process; -1 means
  // that nothing was opened.
  if (fd_ > 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buf, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buf, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FatalError("cannot read \"" + name_ + "\": " + std::strerror(errno));
    return static_cast<std::size_t>(n);
  }
}

std::string ShownName(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

std::optional<Checklist> LoadChecklist(const Command& cmd, const std::string& file,
                                       const HeldCards& held, int& status,
                                       const RowBytesSink& wanted) {
  InputFile input(file);
  // Must come before any reading: after a failed open there is no descriptor to read from.
  if (!input.Error().empty()) {
    status = Fail(cmd, input.Error());
    return std::nullopt;
  }
  const std::string shown = ShownName(file);
  auto report = [&](const ImportProblem& p) {
    std::fprintf(stderr, "%s: %s:%d: %s\n", cmd.name, Escaped(shown).c_str(), p.line,
                 Escaped(p.reason).c_str());
  };
  Checklist list =
      ReadChecklist([&input](char* buf, std::size_t size) { return input.Read(buf, size); }, held,
                    report, wanted);
  if (list.Refused()) {
    status = Fail(cmd, shown + ": " + std::to_string(list.refused_rows) +
                           (list.refused_rows == 1 ? " row" : " rows") +
                           " refused; the checklist is not used");
    return std::nullopt;
  }
  return list;
}

int OpenTemporaryFile() {
  const char* env = std::getenv("TMPDIR");
  // A TMPDIR that is unset, empty or a relative path gives /tmp.
  const std::string dir = env != nullptr && *env == '/' ? env : "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system takes O_TMPFILE. A file with a unique name is made instead and unlinked
  // at once, so it lives only as long as its descriptor; mkostemp puts the chosen name into `name`
  // itself, where unlink then finds it.
  std::string name = dir + "/stackard-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    throw FatalError("cannot make a temporary file in \"" + dir + "\": " + std::strerror(errno));
  ::unlink(name.c_str());
  return fd;
}

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

void Spool::Write(std::string_view bytes) {
  buf_ += bytes;
  // Two writes of 40000 bytes pass 65536 at the second, and all 80000 go to the file; 10 more
  // would wait in the buffer for Seal.
  if (buf_.size() >= kInMemory) Flush();
}

void Spool::Flush() {
  if (fd_ < 0) fd_ = OpenTemporaryFile();
  std::size_t done = 0;
  while (done < buf_.size()) {
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw FatalError(std::string("cannot write a temporary file: ") + std::strerror(errno));
    // A write may take fewer bytes than it was given, so the loop goes on from where it stopped.
    done += static_cast<std::size_t>(n);
  }
  buf_.clear();
}

void Spool::Seal() {
  // A small output stays in memory whole; a large one goes wholly to disk.
  if (fd_ >= 0 && !buf_.empty()) Flush();
}

bool Spool::WriteOut(const Command& cmd) {
  // Before the seek: the rest of the buffer is written at the current offset, which must still be
  // the end of the file.
  Seal();
  // Qualified, since the bare name would find this member function instead.
  if (fd_ < 0) return companion::WriteOut(cmd, buf_);
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    throw FatalError(std::string("cannot read a temporary file: ") + std::strerror(errno));
  }
  std::string piece(65536, '\0');
  for (;;) {
    const ssize_t n = ::read(fd_, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw FatalError(std::string("cannot read a temporary file: ") + std::strerror(errno));
    if (n == 0) return true;
    if (!companion::WriteOut(cmd, std::string_view(piece.data(), static_cast<std::size_t>(n)))) {
      return false;
    }
  }
}

}  // namespace stackard::companion
