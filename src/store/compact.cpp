#include "store/compact.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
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

TempFile::TempFile(const fs::path& dir, FileOps& ops, const Ownership& like)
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
  const mode_t mode = like.known ? like.mode & 0777 : 0644;
  fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) {
    int e = errno;
    Unchanged("cannot create the scratch file " + ScratchName() + ": " + std::strerror(e));
  }
  if (like.known) TakeOver(like);
}

void TempFile::TakeOver(const Ownership& like) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("inspect");
  // Root gives the file to the old owner; anyone else may still be able to
  // keep the group (as a member of it). Neither failing is an error: the
  // file then belongs to whoever runs this, as any editor's new file would.
  if ((st.st_uid != like.owner || st.st_gid != like.group) &&
      ops_.FChown(fd_, like.owner, like.group) != 0) {
    ops_.FChown(fd_, static_cast<uid_t>(-1), like.group);
  }
  if (::fstat(fd_, &st) != 0) Fail("inspect");
  mode_t mode = like.mode & 0777;
  // A group that could not be kept gets no more than others had.
  if (st.st_gid != like.group) mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
  // Set outright: the umask must not narrow the old file's mode.
  if (ops_.FChmod(fd_, mode) != 0) Fail("set the mode of");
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

void TempFile::Write(std::string_view bytes) {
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
}

void TempFile::SyncAndClose() {
  if (ops_.Sync(fd_) != 0) Fail("sync");
  int fd = fd_;
  fd_ = -1;
  if (ops_.Close(fd) != 0) Fail("close");
}

void TempFile::WriteAllAndSync(std::string_view bytes) {
  Write(bytes);
  SyncAndClose();
}

void TempFile::RenameOver(const fs::path& target) {
  if (ops_.Rename(path_.c_str(), target.c_str()) != 0) Fail("rename");
  renamed_ = true;
}

void ReopenReplaced(InventoryFile& file, FileOps& ops) {
  file.Open();
  if (!SyncDirectory(ops, file.Dir())) {
    int e = errno;
    throw FatalError("cannot sync the directory of \"" + file.Path().filename().string() +
                     "\": " + std::strerror(e));
  }
}

Ownership OwnershipOf(const InventoryFile& file) {
  struct stat st {};
  const bool found = file.IsOpen() ? ::fstat(file.Fd(), &st) == 0
                                   : !file.Path().empty() && ::stat(file.Path().c_str(), &st) == 0;
  if (!found) return {};
  return {true, st.st_uid, st.st_gid, st.st_mode & 07777};
}

void ReplaceInventory(InventoryFile& file, std::string_view bytes, FileOps& ops) {
  {
    TempFile temp(file.Dir(), ops, OwnershipOf(file));
    temp.WriteAllAndSync(bytes);
    temp.RenameOver(file.Path());
  }
  ReopenReplaced(file, ops);
}

std::vector<int> CompactInventory(InventoryFile& file, FileOps& ops) {
  std::vector<int> dropped;
  {
    // A block at a time, read before the scratch file is made for it: the
    // whole inventory is never in memory. Nothing is renamed before every
    // block is written and synced, so a failed read or a lack of memory
    // leaves the old file, to be put right by the caller.
    std::optional<TempFile> temp;
    const Ownership like = OwnershipOf(file);
    try {
      const int total = file.RecordCount();
      std::vector<CardRecord> block(
          static_cast<std::size_t>(std::min(total, InventoryFile::kReadBlockRecords)));
      // Written in whole blocks of kCompactBlockBytes, the last one shorter.
      std::string out;
      out.reserve(kCompactBlockBytes + kRecordSize);
      for (int first = 1; first <= total; first += InventoryFile::kReadBlockRecords) {
        const int count = std::min(InventoryFile::kReadBlockRecords, total - first + 1);
        file.ReadRange(first, count, block.data());
        if (!temp) temp.emplace(file.Dir(), ops, like);
        for (int k = 0; k < count; ++k) {
          const CardRecord& r = block[static_cast<std::size_t>(k)];
          if (IsMarked(r)) {
            dropped.push_back(first + k);
            continue;
          }
          out.append(r.Whole());
          if (out.size() >= kCompactBlockBytes) {
            temp->Write(std::string_view(out).substr(0, kCompactBlockBytes));
            out.erase(0, kCompactBlockBytes);
          }
        }
      }
      if (!temp) temp.emplace(file.Dir(), ops, like);
      temp->Write(out);
    } catch (const InventoryUnchanged&) {
      throw;
    } catch (const FatalError& e) {
      Unchanged(e.what());
    } catch (const std::bad_alloc&) {
      Unchanged("not enough memory to rewrite the inventory file");
    }
    temp->SyncAndClose();
    temp->RenameOver(file.Path());
  }
  ReopenReplaced(file, ops);
  return dropped;
}

}  // namespace stackard
