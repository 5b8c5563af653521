#pragma once
// The inventory file: a headerless run of 300-byte records, numbered from 1
// by their place, read and written one card at a time.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "store/card_record.h"
#include "store/file_ops.h"

namespace stackard {

inline constexpr const char* kDataFileName = "Stackard.Dat";

// The inventory file of `dir` as a reader takes it: a symbolic link followed
// to the real file. Throws FatalError for a dangling link and a name that is
// not a regular file, as the program refuses them at start. A missing file
// is returned as it would be created.
std::filesystem::path FindInventory(const std::filesystem::path& dir);

// The inventory file of `dir` as the program works on it. A symbolic link is
// followed once, here, to the real file, so that the scratch file, the
// rename and the lock all happen beside it rather than replacing the link.
// Throws FatalError for a dangling link, a name that is not a regular file,
// and a file with more than one name (hard links), which no atomic replace
// can keep whole. A missing file is returned as it would be created.
std::filesystem::path LocateInventory(const std::filesystem::path& dir);

// Syncs the directory itself, so that a name made or changed in it reaches
// the disk. False, with errno set, on failure.
bool SyncDirectory(FileOps& ops, const std::filesystem::path& dir);

class InventoryFile {
 public:
  explicit InventoryFile(std::filesystem::path dir, FileOps& ops = PosixFileOps());
  ~InventoryFile();
  InventoryFile(const InventoryFile&) = delete;
  InventoryFile& operator=(const InventoryFile&) = delete;

  // Works on this file, already located, instead of finding it in the
  // directory at the first Open.
  void UseLocated(std::filesystem::path path);

  // Opens the file for reading and writing, creating it empty when absent,
  // and counts its records. The first call locates the file (see
  // LocateInventory); later ones reopen the same file. Throws FatalError
  // naming the file on failure.
  void Open();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  int RecordCount() const { return record_count_; }
  // Raised by one when a record is appended.
  void SetRecordCount(int n) { record_count_ = n; }

  // Record n; bytes beyond the end of the file read as 0.
  CardRecord Load(int n) const;
  // Writes `card` as record n and waits until it is on the disk. A failed
  // append is cut off again, so the file stays whole records.
  void Write(int n, const CardRecord& card);
  // Records 1 to RecordCount in one read, for the scans that see every card.
  std::vector<CardRecord> ReadAll() const;
  // Records first to first + count - 1 (from 1) into `out` in one read;
  // bytes beyond the end of the file read as 0, as with Load.
  void ReadRange(int first, int count, CardRecord* out) const;
  // f(n, record) for every record 1 to RecordCount in order, read a block
  // at a time: the scans that see every card never hold the whole file.
  template <typename F>
  void ForEachRecord(F&& f) const {
    ForEachBlock([&f](int first, int count, const CardRecord* block) {
      for (int k = 0; k < count; ++k) f(first + k, block[k]);
    });
  }
  // f(first, count, records) for each block of at most kReadBlockRecords
  // records, first to first + count - 1, in order.
  template <typename F>
  void ForEachBlock(F&& f) const {
    const int total = record_count_;
    std::vector<CardRecord> block(static_cast<std::size_t>(std::min(total, kReadBlockRecords)));
    for (int first = 1; first <= total; first += kReadBlockRecords) {
      const int count = std::min(kReadBlockRecords, total - first + 1);
      ReadRange(first, count, block.data());
      f(first, count, static_cast<const CardRecord*>(block.data()));
    }
  }
  static constexpr int kReadBlockRecords = 256;

  // Length of the file in bytes (the file must be open).
  long long SizeBytes() const;
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_; }
  int Fd() const { return fd_; }
  FileOps& Ops() const { return *ops_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path path_;
  FileOps* ops_;
  bool located_ = false;
  int fd_ = -1;
  int record_count_ = 0;
};

// Holds an exclusive lock on a directory, so that only one Stackard works
// on its files at a time. The lock is on the directory itself, which the
// compaction never replaces.
class InstanceLock {
 public:
  explicit InstanceLock(const std::filesystem::path& dir);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // False when another program holds the lock or the directory could not
  // be opened (then Error() gives the errno).
  bool Acquired() const { return acquired_; }
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  bool acquired_ = false;
  int error_ = 0;
};

}  // namespace stackard
