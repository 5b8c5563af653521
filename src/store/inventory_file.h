#pragma once
// The inventory file: a headerless run of 300-byte records, numbered from 1
// by their place, with one record buffer seen through the field views.

#include <filesystem>
#include <vector>

#include "store/card_record.h"
#include "platform/files.h"

namespace stackard {

inline constexpr const char* kDataFileName = "Stackard.Dat";

class InventoryFile {
 public:
  explicit InventoryFile(std::filesystem::path dir);
  ~InventoryFile();
  InventoryFile(const InventoryFile&) = delete;
  InventoryFile& operator=(const InventoryFile&) = delete;

  // Opens the file for reading and writing, creating it empty when absent,
  // and counts its records. Throws FatalError naming the file on failure.
  void Open();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  int RecordCount() const { return record_count_; }
  // Raised by one when a record is appended.
  void SetRecordCount(int n) { record_count_ = n; }

  // Copies record n into the buffer; bytes beyond the end of the file read as 0.
  void Load(int n);
  // Writes the buffer as record n and waits until it is on the disk.
  void Write(int n);
  // Records 1 to RecordCount in one read, for the scans that see every card;
  // the record buffer is left alone.
  std::vector<CardRecord> ReadAll() const;

  CardRecord& Buffer() { return buffer_; }
  const CardRecord& Buffer() const { return buffer_; }

  // Length of the file in bytes (the file must be open).
  long long SizeBytes() const;
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_; }
  int Fd() const { return fd_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path path_;
  int fd_ = -1;
  int record_count_ = 0;
  CardRecord buffer_;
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
  // False when another program holds the lock.
  bool Acquired() const { return acquired_; }

 private:
  int fd_ = -1;
  bool acquired_ = false;
};

}  // namespace stackard
