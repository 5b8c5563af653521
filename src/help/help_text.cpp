#include "help/help_text.h"

#include <fstream>
#include <system_error>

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
    } else if (c == '\n') {
      finish();
    } else {
      if (current.size() <= kHelpWidth) current.push_back(c);
      have_text = true;
    }
  }
  if (have_text) finish();
  return help;
}

HelpText LoadHelpText(const std::vector<std::filesystem::path>& dirs) {
  for (const auto& dir : dirs) {
    std::filesystem::path p = FindFileIgnoringCase(dir, kHelpFileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    // More than 220 full lines is never needed; a huge file is not read whole.
    std::string data;
    data.resize(1 << 20);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return ParseHelpText(data);
  }
  HelpText help;
  help.missing = true;
  return help;
}

}  // namespace stackard
