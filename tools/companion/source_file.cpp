#include "tools/companion/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "tools/companion/card_text.h"

namespace stackard::companion {

std::string ReadSource(const std::string& name, std::string& error) {
  int fd = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open \"" + name + "\": " + std::strerror(errno);
    return {};
  }
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot read \"" + name + "\": " + std::strerror(errno);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  if (fd != 0) ::close(fd);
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
