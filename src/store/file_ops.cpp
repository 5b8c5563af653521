/*
 * Passes each file call straight to the system and hands back its result with errno untouched, so
 * callers deal with EINTR and short counts themselves, as the loops in ReadAt and
 * InventoryFile::Write do.
 */
#include "store/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace stackard {

int FileOps::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
ssize_t FileOps::PRead(int fd, void* data, std::size_t size, off_t at) {
  return ::pread(fd, data, size, at);
}
ssize_t FileOps::PWrite(int fd, const void* data, std::size_t size, off_t at) {
  return ::pwrite(fd, data, size, at);
}
int FileOps::Sync(int fd) {
  return ::fsync(fd);
}
int FileOps::DataSync(int fd) {
  return ::fdatasync(fd);
}
int FileOps::Truncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}
// Changing the owner can clear the setuid and setgid bits, so a mode that carries them has to be
// set after this call.
int FileOps::FChown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int FileOps::FChmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int FileOps::FSetAcl(int fd, acl_t acl) {
  return ::acl_set_fd(fd, acl);
}
int FileOps::Close(int fd) {
  return ::close(fd);
}
int FileOps::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int FileOps::Unlink(const char* path) {
  return ::unlink(path);
}
// Both names must already exist; AT_FDCWD resolves relative ones from the working directory.
int FileOps::Exchange(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}
int FileOps::Link(const char* from, const char* to) {
  return ::link(from, to);
}

// Built on the first call, then shared by reference; it has no data members, so sharing it carries
// nothing between callers.
FileOps& PosixFileOps() {
  static FileOps ops;
  return ops;
}

}  // namespace stackard
