#pragma once
// The help text: up to 220 lines of at most 58 characters, loaded once.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stackard {

inline constexpr const char* kHelpFileName = "Stackard.Hlp";
inline constexpr int kHelpLines = 220;
inline constexpr int kHelpWidth = 58;

struct HelpText {
  std::array<std::string, kHelpLines> lines;  // entry k-1 is line k
  bool missing = false;                       // the file could not be opened

  const std::string& Line(int n) const { return lines.at(static_cast<std::size_t>(n - 1)); }
};

// Splits file contents into help lines: a CR ends a line and the LFs right
// after it are skipped; a bare LF is a character of its line. The text ends
// at the first Ctrl-Z, lines are cut to 58 characters.
HelpText ParseHelpText(std::string_view contents);

// Loads the help file from the first of `dirs` that has it; `missing` when
// none can be opened.
HelpText LoadHelpText(const std::vector<std::filesystem::path>& dirs);

}  // namespace stackard
