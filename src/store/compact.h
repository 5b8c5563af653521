#pragma once
// Closing up the inventory file after a deletion. The new file is written
// completely as "Temp.Dat", synced, and renamed over the inventory file in
// one step, so that at every instant the directory holds a complete
// inventory file: the old one or the new one.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fatal_error.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"

namespace stackard {

inline constexpr const char* kTempFileName = "Temp.Dat";
// A record whose first six bytes are these is marked for removal.
inline constexpr std::string_view kDeleteMark = "Delete";
// The scratch file is written in blocks of this size.
inline constexpr std::size_t kCompactBlockBytes = 64 * 1024;

bool IsMarked(const CardRecord& r);
// Fills the whole record with the mark followed by blanks.
void MarkDeleted(CardRecord& r);

// Thrown when a step before the rename failed: the inventory file is as it
// was and still open, and the scratch file is gone.
class InventoryUnchanged : public FatalError {
 public:
  using FatalError::FatalError;
};

// The owner, group, mode and access control list of the file a scratch
// file is to replace; `known` is false when there is none yet.
struct Ownership {
  bool known = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0644;  // with the setuid, setgid and sticky bits
  // The access control list in libacl's external form, when the file has
  // more than its mode; empty otherwise.
  std::string acl;
};
// The inventory file's: through its descriptor when open, else its path.
Ownership OwnershipOf(const InventoryFile& file);

// "Temp.Dat" in the inventory's directory, created new: an old regular file
// of that name is removed first (a hard link loses only this name), and
// anything else of that name (a link, a FIFO, a directory, a device) is
// refused, so that no other file is ever written and no open can block.
// It takes the owner, group, mode (setgid and sticky bits included) and
// access control list of the file it replaces where the system allows.
// An owner or group it cannot keep keeps its access as a named entry of the
// list, and whoever owns the new file has what it had before; the file's
// new group has what its own entry gave, or without one no more than others
// and every group had. No one gains access; what cannot be kept is narrowed
// and said in AccessNote, naming who lost access: without a list on the new
// file, each user and group named loses its entry, and the file's group and
// others get no more than any of them had. Removed again when it goes out
// of scope without having been renamed.
class TempFile {
 public:
  TempFile(const std::filesystem::path& dir, FileOps& ops, const Ownership& like);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Writes all bytes, synced to the disk, and closes the file.
  void WriteAllAndSync(std::string_view bytes);
  // The same in steps: bytes appended, then synced and closed.
  void Write(std::string_view bytes);
  void SyncAndClose();
  // Renames the finished file over `target`.
  void RenameOver(const std::filesystem::path& target);
  // Trades names with `target` in one step: the finished file becomes
  // `target`, and the old one is left under the scratch file's name, no
  // longer removed with this object. False, nothing changed, where the file
  // system cannot trade names; any other failure throws as RenameOver.
  bool ExchangeWith(const std::filesystem::path& target);
  // What of the old file's access the new one could not keep; empty when
  // it kept everything.
  const std::string& AccessNote() const { return access_note_; }

 private:
  void TakeOver(const Ownership& like);
  [[noreturn]] void Fail(const char* what);

  std::filesystem::path path_;
  FileOps& ops_;
  int fd_ = -1;
  bool renamed_ = false;
  std::string access_note_;
};

// After a scratch file was renamed over the inventory file: the new file
// opened, and the rename itself on the disk before the old file is gone for
// good. Throws FatalError when the directory sync fails.
void ReopenReplaced(InventoryFile& file, FileOps& ops);

// Makes `bytes` the whole content of the inventory file through the scratch
// file, then reopens the inventory file. Throws InventoryUnchanged when the
// old file was kept, FatalError when only the final directory sync failed.
// `access_note`, when given, gets the new file's AccessNote.
void ReplaceInventory(InventoryFile& file, std::string_view bytes, FileOps& ops = PosixFileOps(),
                      std::string* access_note = nullptr);

// Rewrites the inventory file without its marked records, keeping the order
// of the others, and returns the dropped record numbers in ascending order.
std::vector<int> CompactInventory(InventoryFile& file, FileOps& ops = PosixFileOps(),
                                  std::string* access_note = nullptr);

}  // namespace stackard
