#include "tools/companion/inventory_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/fatal_error.h"
#include "platform/files.h"
#include "store/compact.h"
#include "store/inventory_file.h"

namespace stackard::companion {

namespace fs = std::filesystem;

void RequireDirectory(const fs::path& dir) {
  // Opened as the lock opens it, so that a directory that cannot be read is
  // named as such and not taken for one that is in use.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOTDIR) throw FatalError("\"" + dir.string() + "\" is not a directory");
  if (fd < 0) {
    throw FatalError("cannot use the directory \"" + dir.string() + "\": " + std::strerror(errno));
  }
  ::close(fd);
}

void ForEachRecord(const fs::path& dir, const std::function<void(const CardRecord&)>& take) {
  RequireDirectory(dir);
  ForEachRecordOf(FindInventory(dir), take);
}

void ForEachRecordOf(const fs::path& path, const std::function<void(const CardRecord&)>& take) {
  std::string name = path.filename().string();
  // Without blocking: a pipe of that name must be refused, not waited on.
  // Without the access time where the file's owner allows: only read.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), kFlags);
  if (fd < 0) {
    if (errno == ENOENT) return;
    throw FatalError("cannot open the inventory file \"" + name + "\": " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    throw FatalError("the inventory file \"" + name + "\" is not a regular file");
  }
  // What is there now, a block at a time through the one descriptor: a
  // compaction renames a new file over this one, and the descriptor keeps
  // seeing the old one whole.
  const auto want = static_cast<std::uintmax_t>(st.st_size / kRecordSize) * kRecordSize;
  constexpr std::size_t kBlockRecords = 256;
  std::vector<CardRecord> block(kBlockRecords);
  auto* data = reinterpret_cast<char*>(block.data());
  const std::size_t capacity = block.size() * kRecordSize;
  std::uintmax_t left = want;  // bytes still to read
  std::size_t filled = 0;      // bytes in the block
  while (left > 0) {
    const auto room = static_cast<std::size_t>(std::min<std::uintmax_t>(capacity - filled, left));
    const ssize_t r = ::read(fd, data + filled, room);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw FatalError("cannot read \"" + name + "\": " + std::strerror(errno));
    if (r == 0) break;  // the file was cut short meanwhile
    filled += static_cast<std::size_t>(r);
    left -= static_cast<std::uintmax_t>(r);
    if (filled < capacity && left > 0) continue;
    const std::size_t whole = filled / kRecordSize;
    for (std::size_t k = 0; k < whole; ++k) take(block[k]);
    filled -= whole * kRecordSize;
    std::memmove(data, data + whole * kRecordSize, filled);
  }
  // Bytes after the last whole record are no record.
  for (std::size_t k = 0; k < filled / kRecordSize; ++k) take(block[k]);
}

void ForEachCard(const fs::path& dir, const std::function<void(const CardRecord&)>& take) {
  ForEachRecord(dir, [&](const CardRecord& r) {
    if (!IsMarked(r)) take(r);
  });
}

std::vector<CardRecord> ReadInventory(const fs::path& dir) {
  std::vector<CardRecord> records;
  ForEachRecord(dir, [&](const CardRecord& r) { records.push_back(r); });
  return records;
}

}  // namespace stackard::companion
