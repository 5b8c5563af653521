#pragma once
// A FileOps double for the file-call seam: logs every call with the file it
// is about, fails a chosen call with a chosen errno, or stops the program
// ("kills" it) at a chosen call and keeps what a crash there could leave on
// the disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/file_ops.h"

namespace stackard::testing {

// Thrown by SeamOps at the call chosen to kill at. Not a FatalError, so no
// handler of the program takes it for a failure it could report.
struct Killed {};

// The regular files of a directory, by name.
using DirFiles = std::map<std::string, std::string>;

inline DirFiles ReadDirFiles(const std::filesystem::path& dir) {
  DirFiles files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.is_symlink()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
  }
  return files;
}

inline void WriteDirFiles(const std::filesystem::path& dir, const DirFiles& files) {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

class SeamOps : public FileOps {
 public:
  // `dir` is the one directory the files live in; it is read at once as the
  // state already on the disk.
  explicit SeamOps(std::filesystem::path dir) : dir_(std::move(dir)) {
    for (auto& [name, bytes] : ReadDirFiles(dir_)) {
      int id = NewInode(bytes);
      durable_dir_[name] = id;
      current_dir_[name] = id;
    }
  }

  int Open(const char* path, int flags, mode_t mode) override {
    std::string name = Name(path);
    if (Step("open", name)) return -1;
    bool existed = ::access(path, F_OK) == 0;
    int fd = FileOps::Open(path, flags, mode);
    if (fd < 0) return fd;
    Forget(fd);  // a number closed behind the seam's back, given out again
    struct stat st {};
    ::fstat(fd, &st);
    if (S_ISDIR(st.st_mode)) {
      fd_dir_[fd] = true;
    } else {
      if (!existed || !current_dir_.contains(name)) current_dir_[name] = NewInode("");
      fd_inode_[fd] = current_dir_[name];
    }
    fd_name_[fd] = name;
    return fd;
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (Step("write", fd_name_[fd])) return -1;
    return FileOps::Write(fd, data, std::min(size, max_write));
  }
  ssize_t PRead(int fd, void* data, std::size_t size, off_t at) override {
    if (Step("pread", fd_name_[fd])) return -1;
    return FileOps::PRead(fd, data, size, at);
  }
  ssize_t PWrite(int fd, const void* data, std::size_t size, off_t at) override {
    if (Step("pwrite", fd_name_[fd])) return -1;
    return FileOps::PWrite(fd, data, std::min(size, max_write), at);
  }
  int Sync(int fd) override {
    if (Step("fsync", fd_name_[fd])) return -1;
    int r = real_syncs ? FileOps::Sync(fd) : 0;
    if (r == 0) Synced(fd);
    return r;
  }
  int DataSync(int fd) override {
    if (Step("fdatasync", fd_name_[fd])) return -1;
    int r = real_syncs ? FileOps::DataSync(fd) : 0;
    if (r == 0) Synced(fd);
    return r;
  }
  int Truncate(int fd, off_t length) override {
    if (Step("ftruncate", fd_name_[fd])) return -1;
    return FileOps::Truncate(fd, length);
  }
  int FSetAcl(int fd, acl_t acl) override {
    if (Step("fsetacl", fd_name_[fd])) return -1;
    return FileOps::FSetAcl(fd, acl);
  }
  int Close(int fd) override {
    bool fails = Step("close", fd_name_[fd]);
    Forget(fd);
    int r = FileOps::Close(fd);
    return fails ? -1 : r;
  }
  int Rename(const char* from, const char* to) override {
    if (Step("rename", Name(from) + " " + Name(to))) return -1;
    int r = FileOps::Rename(from, to);
    if (r == 0) {
      current_dir_[Name(to)] = current_dir_[Name(from)];
      current_dir_.erase(Name(from));
    }
    return r;
  }
  int Exchange(const char* a, const char* b) override {
    if (Step("exchange", Name(a) + " " + Name(b))) return -1;
    int r = FileOps::Exchange(a, b);
    if (r == 0) std::swap(current_dir_[Name(a)], current_dir_[Name(b)]);
    return r;
  }
  int Link(const char* from, const char* to) override {
    if (Step("link", Name(from) + " " + Name(to))) return -1;
    int r = FileOps::Link(from, to);
    if (r == 0) current_dir_[Name(to)] = current_dir_[Name(from)];
    return r;
  }
  int Unlink(const char* path) override {
    if (Step("unlink", Name(path))) return -1;
    int r = FileOps::Unlink(path);
    if (r == 0) current_dir_.erase(Name(path));
    return r;
  }

  // Every call so far as "op file", in order.
  std::vector<std::string> calls;
  // The call (numbered from 1) that fails with `fail_errno`, or 0.
  int fail_at = 0;
  int fail_errno = EIO;
  std::vector<int> also_fail;  // more calls that fail so
  // The call (numbered from 1) before which the program is killed, or 0.
  int kill_at = 0;
  // Writes longer than this are cut short, as the system may.
  std::size_t max_write = SIZE_MAX;
  // Off: a sync is only noted (what it would make durable), not made; for
  // the tests that run hundreds of changes on a busy disk.
  bool real_syncs = true;

  // What the disk may hold after the kill: the files as the calls left them
  // (everything reached the disk) and each mixture of the directory and the
  // file data with what was last synced of them (the rest was dropped).
  std::vector<DirFiles> crash_states;

 private:
  struct Inode {
    std::string durable;
  };

  // The file name; the directory itself is ".".
  std::string Name(const char* path) const {
    std::error_code ec;
    if (std::filesystem::equivalent(path, dir_, ec)) return ".";
    return std::filesystem::path(path).filename().string();
  }

  int NewInode(std::string durable) {
    inodes_.push_back({std::move(durable)});
    return static_cast<int>(inodes_.size()) - 1;
  }

  // All bytes of the file open as `fd`, also when it is open for writing only.
  static std::string ReadFd(int fd) {
    std::ifstream in("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Forget(int fd) {
    fd_name_.erase(fd);
    fd_inode_.erase(fd);
    fd_dir_.erase(fd);
  }

  void Synced(int fd) {
    if (fd_dir_.contains(fd)) {
      durable_dir_ = current_dir_;
    } else if (fd_inode_.contains(fd)) {
      inodes_[static_cast<std::size_t>(fd_inode_[fd])].durable = ReadFd(fd);
    }
  }

  // Logs the call; true when it is the one to fail. Kills before it when
  // it is the one to kill at.
  bool Step(const char* op, const std::string& name) {
    calls.push_back(std::string(op) + " " + name);
    const int n = static_cast<int>(calls.size());
    if (n == kill_at) {
      TakeCrashStates();
      throw Killed{};
    }
    if (n != fail_at && std::find(also_fail.begin(), also_fail.end(), n) == also_fail.end()) {
      return false;
    }
    errno = fail_errno;
    return true;
  }

  void TakeCrashStates() {
    const DirFiles as_left = ReadDirFiles(dir_);
    crash_states = {as_left};
    for (bool dir_synced_only : {false, true}) {
      for (bool data_synced_only : {false, true}) {
        if (!dir_synced_only && !data_synced_only) continue;
        const auto& names = dir_synced_only ? durable_dir_ : current_dir_;
        DirFiles state;
        for (const auto& [name, id] : names) {
          const Inode& inode = inodes_[static_cast<std::size_t>(id)];
          // The current bytes of an inode are under any current name of it.
          std::optional<std::string> now;
          for (const auto& [cur_name, cur_id] : current_dir_) {
            if (cur_id == id && as_left.contains(cur_name)) now = as_left.at(cur_name);
          }
          state[name] = data_synced_only || !now ? inode.durable : *now;
        }
        crash_states.push_back(state);
      }
    }
  }

  std::filesystem::path dir_;
  std::vector<Inode> inodes_;
  std::map<std::string, int> durable_dir_;
  std::map<std::string, int> current_dir_;
  std::map<int, std::string> fd_name_;
  std::map<int, int> fd_inode_;
  std::map<int, bool> fd_dir_;
};

}  // namespace stackard::testing
