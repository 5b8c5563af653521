#include "store/inventory_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

std::string Quoted(const fs::path& path) {
  std::string q = "\"";  // built up: GCC 12's -Wrestrict misfires on "\"" + string
  q += path.filename().string();
  q += '"';
  return q;
}

// Reads `size` bytes from `at`, or as many as the file holds there; returns
// how many were read.
std::size_t ReadAt(FileOps& ops, int fd, std::uint8_t* data, std::size_t size, off_t at,
                   const fs::path& path) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t r = ops.PRead(fd, data + got, size - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw FatalError("cannot read " + Quoted(path) + ": " + Reason());
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

bool SyncDirectory(FileOps& ops, const fs::path& dir) {
  int fd = ops.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  bool synced = ops.Sync(fd) == 0;
  int e = errno;
  ::close(fd);
  errno = e;
  return synced;
}

fs::path FindInventory(const fs::path& dir) {
  fs::path path = FindFileIgnoringCase(dir, kDataFileName);
  const std::string name = Quoted(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;
    throw FatalError("cannot open the inventory file " + name + ": " + Reason());
  }
  if (S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr || ::stat(real, &st) != 0) {
      std::error_code ec;
      fs::path target = fs::read_symlink(path, ec);
      throw FatalError("the inventory file " + name + " is a link to \"" + target.string() +
                       "\", which cannot be opened: " + Reason());
    }
    path = real;
  }
  if (!S_ISREG(st.st_mode)) {
    throw FatalError("the inventory file " + name + " is not a regular file");
  }
  return path;
}

fs::path LocateInventory(const fs::path& dir) {
  fs::path path = FindInventory(dir);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path;  // missing: made when first written
  if (st.st_nlink > 1) {
    const std::string name = Quoted(FindFileIgnoringCase(dir, kDataFileName));
    throw FatalError("the inventory file " + name + " has " + std::to_string(st.st_nlink) +
                     " names (hard links); a deletion would leave the other names on the old "
                     "cards, so keep it under one name");
  }
  return path;
}

InventoryFile::InventoryFile(fs::path dir, FileOps& ops) : dir_(std::move(dir)), ops_(&ops) {}

InventoryFile::~InventoryFile() {
  Close();
}

void InventoryFile::UseLocated(fs::path path) {
  path_ = std::move(path);
  dir_ = path_.parent_path();
  located_ = true;
}

void InventoryFile::Open() {
  Close();
  if (!located_) UseLocated(LocateInventory(dir_));
  std::string name = Quoted(path_);
  // The name was resolved once; a link put in its place since is not followed.
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  fd_ = ops_->Open(path_.c_str(), kFlags, 0);
  bool created = false;
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ops_->Open(path_.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    created = fd_ >= 0;
  }
  if (fd_ < 0) {
    throw FatalError("cannot open the inventory file " + name + ": " + Reason());
  }
  // A new file's name must be on the disk before a card is written to it.
  if (created && !SyncDirectory(*ops_, dir_)) {
    int e = errno;
    Close();
    throw FatalError("cannot sync the directory of " + name + ": " + std::strerror(e));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    throw FatalError("the inventory file " + name + " is not a regular file");
  }
  // A count that does not fit is no inventory of ours; refuse it rather than
  // wrap the count and lose records on the next compaction.
  long long records = static_cast<long long>(st.st_size) / kRecordSize;
  if (records > std::numeric_limits<int>::max()) {
    Close();
    throw FatalError("the inventory file " + name + " is too large to be an inventory");
  }
  record_count_ = static_cast<int>(records);
}

void InventoryFile::Close() {
  if (fd_ >= 0) ops_->Close(fd_);
  fd_ = -1;
}

long long InventoryFile::SizeBytes() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

CardRecord InventoryFile::Load(int n) const {
  CardRecord card;
  auto& b = card.bytes();
  ReadAt(*ops_, fd_, b.data(), b.size(), static_cast<off_t>(n - 1) * kRecordSize, path_);
  return card;
}

std::vector<CardRecord> InventoryFile::ReadAll() const {
  std::vector<CardRecord> records(static_cast<std::size_t>(record_count_));
  ReadRange(1, record_count_, records.data());
  return records;
}

void InventoryFile::ReadRange(int first, int count, CardRecord* out) const {
  static_assert(sizeof(CardRecord) == kRecordSize && std::is_trivially_copyable_v<CardRecord>);
  if (count <= 0) return;
  auto* data = reinterpret_cast<std::uint8_t*>(out);
  const std::size_t want = static_cast<std::size_t>(count) * kRecordSize;
  const std::size_t got =
      ReadAt(*ops_, fd_, data, want, static_cast<off_t>(first - 1) * kRecordSize, path_);
  // A file cut short since it was counted reads as zero bytes, like Load.
  if (got < want) std::memset(data + got, 0, want - got);
}

void InventoryFile::Write(int n, const CardRecord& card) {
  const auto& b = card.bytes();
  const off_t at = static_cast<off_t>(n - 1) * kRecordSize;
  const long long size_before = SizeBytes();
  auto fail = [&] {
    int e = errno;
    std::string what = "cannot write " + Quoted(path_) + ": " + std::strerror(e);
    // Part of a new record at the end would make the length no longer a
    // whole number of records; the old end is put back.
    if (at >= size_before && ops_->Truncate(fd_, static_cast<off_t>(size_before)) != 0) {
      what += "; part of the card may be left at the end of the file, where it is not counted";
    }
    throw FatalError(what);
  };
  std::size_t put = 0;
  while (put < b.size()) {
    ssize_t w = ops_->PWrite(fd_, b.data() + put, b.size() - put, at + static_cast<off_t>(put));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      fail();
    }
    put += static_cast<std::size_t>(w);
  }
  if (ops_->DataSync(fd_) != 0) fail();
}

InstanceLock::InstanceLock(const fs::path& dir) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (!acquired_ && errno != EWOULDBLOCK) error_ = errno;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace stackard
