#pragma once
// Every file call the record file and the compaction make goes through
// FileOps, so that a test can fail, count or stop any of them. The defaults
// are the plain POSIX calls.

#include <sys/acl.h>
#include <sys/types.h>

#include <cstddef>

namespace stackard {

class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual ssize_t PRead(int fd, void* data, std::size_t size, off_t at);
  virtual ssize_t PWrite(int fd, const void* data, std::size_t size, off_t at);
  // fsync: data and metadata (the scratch file, the directory).
  virtual int Sync(int fd);
  // fdatasync: the record just written.
  virtual int DataSync(int fd);
  virtual int Truncate(int fd, off_t length);
  // The owner, group and mode a replacing file takes over from the old one.
  virtual int FChown(int fd, uid_t owner, gid_t group);
  virtual int FChmod(int fd, mode_t mode);
  // acl_set_fd: the old file's access control list, when it has one.
  virtual int FSetAcl(int fd, acl_t acl);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // renameat2's RENAME_EXCHANGE: the two names trade their files in one
  // step (the old inventory kept beside the new one); EINVAL where the file
  // system cannot.
  virtual int Exchange(const char* a, const char* b);
  virtual int Link(const char* from, const char* to);
};
FileOps& PosixFileOps();

}  // namespace stackard
