#pragma once
// Reading an inventory without the program's own opening, which creates the
// file when it is absent: the export and the summary change nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::companion {

// Throws FatalError when `dir` is not a directory that can be read.
void RequireDirectory(const std::filesystem::path& dir);

// The inventory file in `dir` held open, so that its records can be read
// again by their numbers through the same descriptor: a compaction that
// renames a new file over it meanwhile changes nothing of what is read.
// Throws FatalError naming the file.
class InventoryRecords {
 public:
  explicit InventoryRecords(const std::filesystem::path& dir);
  // The inventory file `path` already located (FindInventory).
  struct AtPath {};
  InventoryRecords(AtPath at, const std::filesystem::path& path);
  ~InventoryRecords();
  InventoryRecords(const InventoryRecords&) = delete;
  InventoryRecords& operator=(const InventoryRecords&) = delete;

  // Each whole record with its number (from 0), in file order, a block at a
  // time. None when there is no file.
  void ForEachRecord(const std::function<void(std::uint64_t, const CardRecord&)>& take);
  // Record `number` again (one that ForEachRecord gave), read with the
  // block around it: records asked for in ascending order are read a block
  // at a time.
  const CardRecord& Read(std::uint64_t number);

 private:
  void Open(const std::filesystem::path& path);

  std::string name_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;  // the whole records' bytes when opened
  std::vector<CardRecord> block_;
  std::uint64_t block_first_ = 0, block_count_ = 0;
};

// Each whole record of the inventory file in `dir` to `take`, in file order,
// read a block at a time: the memory used is the same for a file of any
// size; the access time left as it was where the owner allows. None when
// there is no such file; a link that leads nowhere or a name that is no
// regular file is refused, as the program refuses it. Bytes after the last whole record
// are not counted, as the program does not count them. Throws FatalError
// naming the file.
void ForEachRecord(const std::filesystem::path& dir,
                   const std::function<void(const CardRecord&)>& take);
// The same for the inventory file `path` already located (FindInventory).
void ForEachRecordOf(const std::filesystem::path& path,
                     const std::function<void(const CardRecord&)>& take);
// The same for the cards alone: a record marked for deletion is not one. A
// deletion marks its card in place before the file is compacted, so a reader
// that runs meanwhile finds the mark; one left by an interrupted deletion
// goes with the next one.
void ForEachCard(const std::filesystem::path& dir,
                 const std::function<void(const CardRecord&)>& take);

// The whole records of the inventory file in `dir`, in file order; none when
// there is no such file. Bytes after the last whole record are not counted,
// as the program does not count them. Throws FatalError naming the file.
std::vector<CardRecord> ReadInventory(const std::filesystem::path& dir);

}  // namespace stackard::companion
