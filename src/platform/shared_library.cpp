#include "platform/shared_library.h"

#include <dlfcn.h>

namespace stackard {

void* LoadSharedLibrary(const std::string& soname) {
  // Local: the library's names stay out of the program's own lookups.
  return dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrarySymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
  return dlsym(library, name);
}

}  // namespace stackard
