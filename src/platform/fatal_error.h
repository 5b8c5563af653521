#pragma once

#include <stdexcept>
#include <string>

namespace stackard {

// A failure the program cannot carry on from. It ends the run with its
// message on stderr after the terminal has been given back.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace stackard
