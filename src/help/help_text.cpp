#include "help/help_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/files.h"

namespace stackard {

HelpText ParseHelpText(std::string_view contents) {
  HelpText help;
  std::size_t end = contents.find('\x1a');
  if (end != std::string_view::npos) contents = contents.substr(0, end);
  std::size_t line = 0;
  std::string current;
  bool have_text = false;  // a last line without a line end still counts
  auto finish = [&] {
    if (line < help.lines.size()) {
      if (current.size() > kHelpWidth) current.resize(kHelpWidth);
      help.lines[line] = current;
    }
    ++line;
    current.clear();
    have_text = false;
  };
  for (std::size_t i = 0; i < contents.size() && line < help.lines.size(); ++i) {
    char c = contents[i];
    if (c == '\r') {
      finish();
      while (i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    } else {
      if (current.size() <= kHelpWidth) current.push_back(c);
      have_text = true;
    }
  }
  if (have_text) finish();
  return help;
}

namespace {

// Up to `limit` bytes of the regular file at `path`; nothing when it cannot
// be opened or is anything else. Opened without waiting, so that a FIFO put
// in its place cannot hang the start-up.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    ssize_t r = ::read(fd, data.data() + got, limit - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

}  // namespace

HelpText LoadHelpText(const std::vector<std::filesystem::path>& dirs) {
  for (const auto& dir : dirs) {
    std::filesystem::path p = FindFileIgnoringCase(dir, kHelpFileName);
    // More than 220 full lines is never needed; a huge file is not read whole.
    if (std::optional<std::string> data = ReadRegularFile(p, 1 << 20)) return ParseHelpText(*data);
  }
  HelpText help;
  help.missing = true;
  return help;
}

}  // namespace stackard
