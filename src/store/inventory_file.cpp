#include "store/inventory_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/fatal_error.h"

namespace stackard {

namespace fs = std::filesystem;

namespace {

std::string Reason() {
  return std::strerror(errno);
}

// Reads `size` bytes from `at`, or as many as the file holds there; returns
// how many were read.
std::size_t ReadAt(int fd, std::uint8_t* data, std::size_t size, off_t at, const fs::path& path) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t r = ::pread(fd, data + got, size - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw FatalError("cannot read \"" + path.filename().string() + "\": " + Reason());
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

InventoryFile::InventoryFile(fs::path dir) : dir_(std::move(dir)) {}

InventoryFile::~InventoryFile() {
  Close();
}

void InventoryFile::Open() {
  Close();
  path_ = FindFileIgnoringCase(dir_, kDataFileName);
  std::string name = path_.filename().string();
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw FatalError("cannot open the inventory file \"" + name + "\": " + Reason());
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    throw FatalError("the inventory file \"" + name + "\" is not a regular file");
  }
  // A count that does not fit is no inventory of ours; refuse it rather than
  // wrap the count and lose records on the next compaction.
  long long records = static_cast<long long>(st.st_size) / kRecordSize;
  if (records > std::numeric_limits<int>::max()) {
    Close();
    throw FatalError("the inventory file \"" + name + "\" is too large to be an inventory");
  }
  record_count_ = static_cast<int>(records);
}

void InventoryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long long InventoryFile::SizeBytes() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void InventoryFile::Load(int n) {
  auto& b = buffer_.bytes();
  b.fill(0);
  ReadAt(fd_, b.data(), b.size(), static_cast<off_t>(n - 1) * kRecordSize, path_);
}

std::vector<CardRecord> InventoryFile::ReadAll() const {
  static_assert(sizeof(CardRecord) == kRecordSize && std::is_trivially_copyable_v<CardRecord>);
  std::vector<CardRecord> records(static_cast<std::size_t>(record_count_));
  auto* data = reinterpret_cast<std::uint8_t*>(records.data());
  const std::size_t want = records.size() * kRecordSize;
  const std::size_t got = ReadAt(fd_, data, want, 0, path_);
  // A file cut short since it was counted reads as zero bytes, like Load.
  std::memset(data + got, 0, want - got);
  return records;
}

void InventoryFile::Write(int n) {
  const auto& b = buffer_.bytes();
  off_t at = static_cast<off_t>(n - 1) * kRecordSize;
  std::size_t put = 0;
  while (put < b.size()) {
    ssize_t w = ::pwrite(fd_, b.data() + put, b.size() - put, at + static_cast<off_t>(put));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      throw FatalError("cannot write \"" + path_.filename().string() + "\": " + Reason());
    }
    put += static_cast<std::size_t>(w);
  }
  if (::fdatasync(fd_) != 0) {
    throw FatalError("cannot write \"" + path_.filename().string() + "\": " + Reason());
  }
}

InstanceLock::InstanceLock(const fs::path& dir) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace stackard
