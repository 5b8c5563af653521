#include "platform/files.h"

#include <strings.h>

#include <system_error>

namespace stackard {

namespace fs = std::filesystem;

fs::path FindFileIgnoringCase(const fs::path& dir, const std::string& name) {
  fs::path exact = dir / name;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  // Several candidates (STACKARD.DAT beside stackard.dat): take the first by
  // name, so every run picks the same one.
  fs::path found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0 &&
        (found.empty() || it->path().filename() < found.filename())) {
      found = it->path();
    }
  }
  if (!found.empty()) return found;
  return exact;
}

}  // namespace stackard
