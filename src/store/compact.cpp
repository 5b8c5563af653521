#include "store/compact.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace stackard {

namespace fs = std::filesystem;

bool IsMarked(const CardRecord& r) {
  return r.Whole().starts_with(kDeleteMark);
}

void MarkDeleted(CardRecord& r) {
  r.SetWhole(kDeleteMark);
}

namespace {

[[noreturn]] void Unchanged(const std::string& what) {
  throw InventoryUnchanged(what + "; the inventory file is unchanged");
}

std::string ScratchName() {
  return std::string("\"") + kTempFileName + "\"";
}

}  // namespace

TempFile::TempFile(const fs::path& dir, FileOps& ops, mode_t mode)
    : path_(dir / kTempFileName), ops_(ops) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      Unchanged("the scratch file " + ScratchName() + " is not a regular file; remove it");
    }
    if (ops_.Unlink(path_.c_str()) != 0 && errno != ENOENT) {
      int e = errno;
      Unchanged("cannot remove the old scratch file " + ScratchName() + ": " + std::strerror(e));
    }
  }
  // Exclusive and not following links: whatever appeared under the name
  // since is refused, never written through.
  fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) {
    int e = errno;
    Unchanged("cannot create the scratch file " + ScratchName() + ": " + std::strerror(e));
  }
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!renamed_) ::unlink(path_.c_str());
}

void TempFile::Fail(const char* what) {
  int e = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
  Unchanged(std::string("cannot ") + what + " the scratch file " + ScratchName() + ": " +
            std::strerror(e));
}

void TempFile::WriteAllAndSync(std::string_view bytes) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    std::size_t chunk = std::min(kCompactBlockBytes, bytes.size() - put);
    ssize_t w = ops_.Write(fd_, bytes.data() + put, chunk);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      Fail("write");
    }
    put += static_cast<std::size_t>(w);
  }
  if (ops_.Sync(fd_) != 0) Fail("sync");
  int fd = fd_;
  fd_ = -1;
  if (ops_.Close(fd) != 0) Fail("close");
}

void TempFile::RenameOver(const fs::path& target) {
  if (ops_.Rename(path_.c_str(), target.c_str()) != 0) Fail("rename");
  renamed_ = true;
}

void ReplaceInventory(InventoryFile& file, std::string_view bytes, FileOps& ops) {
  mode_t mode = 0644;
  struct stat st {};
  if (file.IsOpen() && ::fstat(file.Fd(), &st) == 0) mode = st.st_mode & 07777;
  {
    TempFile temp(file.Dir(), ops, mode);
    temp.WriteAllAndSync(bytes);
    temp.RenameOver(file.Path());
  }
  file.Open();
  // The rename itself must reach the disk before the old file is gone for good.
  if (!SyncDirectory(ops, file.Dir())) {
    int e = errno;
    throw FatalError("cannot sync the directory of \"" + file.Path().filename().string() +
                     "\": " + std::strerror(e));
  }
}

std::vector<int> CompactInventory(InventoryFile& file, FileOps& ops) {
  // The kept records close up within the one copy of the file, so that a
  // compaction holds the inventory in memory once, not twice.
  std::vector<CardRecord> records;
  std::vector<int> dropped;
  std::size_t kept = 0;
  // Nothing is written before the rename, so a failed read or a lack of
  // memory leaves the old file, to be put right by the caller.
  try {
    records = file.ReadAll();
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (IsMarked(records[i])) {
        dropped.push_back(static_cast<int>(i) + 1);
      } else {
        if (kept != i) records[kept] = records[i];
        ++kept;
      }
    }
  } catch (const InventoryUnchanged&) {
    throw;
  } catch (const FatalError& e) {
    Unchanged(e.what());
  } catch (const std::bad_alloc&) {
    Unchanged("not enough memory to rewrite the inventory file");
  }
  static_assert(sizeof(CardRecord) == kRecordSize && std::is_trivially_copyable_v<CardRecord>);
  ReplaceInventory(file,
                   std::string_view(reinterpret_cast<const char*>(records.data()),
                                    kept * kRecordSize),
                   ops);
  return dropped;
}

}  // namespace stackard
