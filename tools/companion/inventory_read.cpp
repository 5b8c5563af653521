#include "tools/companion/inventory_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::vector<CardRecord> ReadInventory(const fs::path& dir) {
  RequireDirectory(dir);
  fs::path path = FindFileIgnoringCase(dir, kDataFileName);
  std::string name = path.filename().string();
  // Without blocking: a pipe of that name must be refused, not waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    throw FatalError("cannot open the inventory file \"" + name + "\": " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FatalError("the inventory file \"" + name + "\" is not a regular file");
  }
  // One read of what is there now: a compaction renames a new file over
  // this one, and the open descriptor keeps seeing the old one whole.
  std::vector<CardRecord> records(static_cast<std::size_t>(st.st_size / kRecordSize));
  auto* data = reinterpret_cast<char*>(records.data());
  std::size_t want = records.size() * kRecordSize;
  std::size_t got = 0;
  while (got < want) {
    ssize_t r = ::read(fd, data + got, want - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      int e = errno;
      ::close(fd);
      throw FatalError("cannot read \"" + name + "\": " + std::strerror(e));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  records.resize(got / kRecordSize);
  return records;
}

std::vector<CardRecord> ReadCards(const fs::path& dir) {
  std::vector<CardRecord> records = ReadInventory(dir);
  std::erase_if(records, [](const CardRecord& r) { return IsMarked(r); });
  return records;
}

}  // namespace stackard::companion
