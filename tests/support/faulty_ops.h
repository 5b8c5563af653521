#pragma once
// A FileOps double that logs the plain calls by name and fails one of them.

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/file_ops.h"

namespace stackard::testing {

// The plain calls, logged by name; the call numbered `fail_at` (from 1)
// fails as a full or broken disk would.
class FaultyOps : public FileOps {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    if (Fails("open", EACCES)) return -1;
    return FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (Fails("write", ENOSPC)) return -1;
    return FileOps::Write(fd, data, std::min(size, max_write));
  }
  int Sync(int fd) override { return Fails("sync", EIO) ? -1 : FileOps::Sync(fd); }
  int Close(int fd) override {
    int r = FileOps::Close(fd);
    return Fails("close", EIO) ? -1 : r;
  }
  int Rename(const char* from, const char* to) override {
    return Fails("rename", EIO) ? -1 : FileOps::Rename(from, to);
  }

  int Exchange(const char* a, const char* b) override {
    return Fails("exchange", EIO) ? -1 : FileOps::Exchange(a, b);
  }
  int Link(const char* from, const char* to) override {
    return Fails("link", EIO) ? -1 : FileOps::Link(from, to);
  }

  int fail_at = 0;
  std::size_t max_write = SIZE_MAX;
  std::vector<std::string> calls;

 private:
  bool Fails(const char* name, int err) {
    calls.push_back(name);
    if (static_cast<int>(calls.size()) != fail_at) return false;
    errno = err;
    return true;
  }
};

}  // namespace stackard::testing
