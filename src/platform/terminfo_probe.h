#pragma once
// Looks at terminal descriptions before ncurses takes the terminal.

#include <optional>
#include <string>

namespace stackard {

// For a terminal whose own description has eight colours but which is known
// to show sixteen: the name of a description of the same terminal that
// differs only in its colours and has the bright colour codes. Nothing when
// the description needs no stand-in or none is installed.
std::optional<std::string> BrightDescription(const std::string& term, const std::string& colorterm);

}  // namespace stackard
