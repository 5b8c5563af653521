#pragma once

#include <filesystem>
#include <string>

namespace stackard {

// The file in `dir` named `name`, or one whose name differs only in case
// (a file carried over from DOS is often STACKARD.DAT). `name` itself when
// neither exists.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& dir,
                                           const std::string& name);

}  // namespace stackard
