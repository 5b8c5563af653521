#pragma once
// Libraries the program can run without (sound, printing), loaded at their
// first use: start-up does not pay for them, and a machine that lacks one
// still runs the program without that service.

#include <map>
#include <memory>
#include <mutex>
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

// The functions of one library as an `Api`, loaded once for the run:
// `bind(library, api)` sets them and says whether all were found. Null when
// the library or one of its functions is missing.
template <typename Api>
const Api* LoadApi(const std::string& soname, bool (*bind)(void* library, Api& api)) {
  static std::mutex mu;
  static auto* loaded = new std::map<std::string, std::unique_ptr<Api>>;
  std::lock_guard lock(mu);
  auto [it, fresh] = loaded->try_emplace(soname);
  if (!fresh) return it->second.get();
  void* lib = LoadSharedLibrary(soname);
  auto api = std::make_unique<Api>();
  if (lib != nullptr && bind(lib, *api)) it->second = std::move(api);
  return it->second.get();
}

}  // namespace stackard
