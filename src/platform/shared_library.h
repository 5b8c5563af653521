#pragma once
// Libraries the program can run without (sound, printing), loaded at their
// first use: start-up does not pay for them, and a machine that lacks one
// still runs the program without that service.

#include <string>

namespace stackard {

// The library's handle, or null when it cannot be loaded. A library once
// loaded stays loaded for the rest of the run.
void* LoadSharedLibrary(const std::string& soname);

// The address of `name` in `library`, or null.
void* SharedLibrarySymbol(void* library, const char* name);

// Sets `fn` to the function `name` of `library`; false when it is missing.
template <typename F>
bool BindFunction(void* library, const char* name, F*& fn) {
  void* p = SharedLibrarySymbol(library, name);
  fn = reinterpret_cast<F*>(p);
  return p != nullptr;
}

}  // namespace stackard
