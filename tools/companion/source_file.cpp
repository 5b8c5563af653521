#include "tools/companion/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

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

std::string ReadSource(const std::string& name, std::string& error) {
  InputFile file(name);
  error = file.Error();
  std::string text;
  if (!error.empty()) return text;
  try {
    char buf[65536];
    while (const std::size_t n = file.Read(buf, sizeof buf)) text.append(buf, n);
  } catch (const FatalError& e) {
    error = e.what();
  }
  return text;
}

std::string ShownName(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

int ReportProblems(const Command& cmd, const std::string& shown,
                   const std::vector<ImportProblem>& problems, const std::string& outcome) {
  std::set<int> lines;
  for (const ImportProblem& p : problems) {
    std::fprintf(stderr, "%s: %s:%d: %s\n", cmd.name, Escaped(shown).c_str(), p.line,
                 Escaped(p.reason).c_str());
    lines.insert(p.line);
  }
  return Fail(cmd, shown + ": " + std::to_string(lines.size()) +
                       (lines.size() == 1 ? " row" : " rows") + " refused; " + outcome);
}

std::optional<Checklist> LoadChecklist(const Command& cmd, const std::string& file,
                                       std::string& csv, int& status) {
  std::string error;
  csv = ReadSource(file, error);
  if (!error.empty()) {
    status = Fail(cmd, error);
    return std::nullopt;
  }
  Checklist list = ReadChecklist(csv);
  if (!list.problems.empty()) {
    status = ReportProblems(cmd, ShownName(file), list.problems, "the checklist is not used");
    return std::nullopt;
  }
  return list;
}

}  // namespace stackard::companion
