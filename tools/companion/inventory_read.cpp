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

namespace {

constexpr std::size_t kBlockRecords = 256;

}  // namespace

InventoryRecords::InventoryRecords(const fs::path& dir) {
  RequireDirectory(dir);
  Open(FindInventory(dir));
}

InventoryRecords::InventoryRecords(AtPath /*unused*/, const fs::path& path) {
  Open(path);
}

void InventoryRecords::Open(const fs::path& path) {
  name_ = path.filename().string();
  // Without blocking: a pipe of that name must be refused, not waited on.
  // Without the access time where the file's owner allows: only read.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  fd_ = ::open(path.c_str(), kFlags | O_NOATIME);
  if (fd_ < 0 && errno == EPERM) fd_ = ::open(path.c_str(), kFlags);
  if (fd_ < 0) {
    if (errno == ENOENT) return;
    throw FatalError("cannot open the inventory file \"" + name_ + "\": " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw FatalError("the inventory file \"" + name_ + "\" is not a regular file");
  }
  size_ = static_cast<std::uintmax_t>(st.st_size / kRecordSize) * kRecordSize;
}

InventoryRecords::~InventoryRecords() {
  if (fd_ >= 0) ::close(fd_);
}

void InventoryRecords::ForEachRecord(
    const std::function<void(std::uint64_t, const CardRecord&)>& take) {
  if (fd_ < 0) return;
  // What is there now, a block at a time through the one descriptor: a
  // compaction renames a new file over this one, and the descriptor keeps
  // seeing the old one whole.
  std::vector<CardRecord> block(kBlockRecords);
  auto* data = reinterpret_cast<char*>(block.data());
  const std::size_t capacity = block.size() * kRecordSize;
  std::uintmax_t left = size_;  // bytes still to read
  std::size_t filled = 0;       // bytes in the block
  std::uint64_t number = 0;
  std::uintmax_t at = 0;
  while (left > 0) {
    const auto room = static_cast<std::size_t>(std::min<std::uintmax_t>(capacity - filled, left));
    const ssize_t r = ::pread(fd_, data + filled, room, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw FatalError("cannot read \"" + name_ + "\": " + std::strerror(errno));
    if (r == 0) break;  // the file was cut short meanwhile
    filled += static_cast<std::size_t>(r);
    left -= static_cast<std::uintmax_t>(r);
    at += static_cast<std::uintmax_t>(r);
    if (filled < capacity && left > 0) continue;
    const std::size_t whole = filled / kRecordSize;
    for (std::size_t k = 0; k < whole; ++k) take(number++, block[k]);
    filled -= whole * kRecordSize;
    std::memmove(data, data + whole * kRecordSize, filled);
  }
  // Bytes after the last whole record are no record.
  for (std::size_t k = 0; k < filled / kRecordSize; ++k) take(number++, block[k]);
}

const CardRecord& InventoryRecords::Read(std::uint64_t number) {
  if (number < block_first_ || number >= block_first_ + block_count_) {
    // A block when the reading moves forward, else the one record.
    const std::uint64_t end = block_first_ + block_count_;
    const bool ahead = block_count_ > 0 && number >= end && number < end + kBlockRecords;
    block_.resize(ahead ? kBlockRecords : 1);
    auto* data = reinterpret_cast<char*>(block_.data());
    const std::uintmax_t from = number * kRecordSize;
    std::size_t filled = 0;
    const auto want = static_cast<std::size_t>(
        std::min<std::uintmax_t>(block_.size() * kRecordSize, size_ > from ? size_ - from : 0));
    while (filled < want) {
      const ssize_t r =
          ::pread(fd_, data + filled, want - filled, static_cast<off_t>(from + filled));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) throw FatalError("cannot read \"" + name_ + "\": " + std::strerror(errno));
      if (r == 0) break;
      filled += static_cast<std::size_t>(r);
    }
    block_first_ = number;
    block_count_ = filled / kRecordSize;
    if (block_count_ == 0) throw FatalError("\"" + name_ + "\" was cut short while it was read");
  }
  return block_[number - block_first_];
}

void ForEachRecord(const fs::path& dir, const std::function<void(const CardRecord&)>& take) {
  InventoryRecords records(dir);
  records.ForEachRecord([&](std::uint64_t, const CardRecord& r) { take(r); });
}

void ForEachRecordOf(const fs::path& path, const std::function<void(const CardRecord&)>& take) {
  InventoryRecords records(InventoryRecords::AtPath{}, path);
  records.ForEachRecord([&](std::uint64_t, const CardRecord& r) { take(r); });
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
