#include "store/compact.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
  // Only the owner's until TakeOver gives it the old file's access.
  const mode_t mode = like.known ? like.mode & 0700 : 0644;
  fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) {
    int e = errno;
    Unchanged("cannot create the scratch file " + ScratchName() + ": " + std::strerror(e));
  }
  if (like.known) TakeOver(like);
}

namespace {

// An access control list of libacl, freed when it goes.
struct Acl {
  acl_t list = nullptr;
  explicit Acl(acl_t a) : list(a) {}
  ~Acl() {
    if (list) ::acl_free(list);
  }
  Acl(const Acl&) = delete;
  Acl& operator=(const Acl&) = delete;
};

// Who may do what with a file: the entries of its access control list, or
// those its mode stands for, each with the bits it grants (a named entry's
// and the owning group's already within the mask).
struct Access {
  mode_t user_obj = 0, group_obj = 0, other = 0;
  std::vector<std::pair<uid_t, mode_t>> users;
  std::vector<std::pair<gid_t, mode_t>> groups;

  bool Plain() const { return users.empty() && groups.empty(); }
  mode_t Mask() const {
    mode_t m = group_obj;
    for (const auto& u : users) m |= u.second;
    for (const auto& g : groups) m |= g.second;
    return m;
  }
  // What a process of `uid` in `gids` may do, owner and group as given.
  mode_t Of(uid_t owner, gid_t group, uid_t uid, const std::vector<gid_t>& gids) const {
    if (uid == owner) return user_obj;
    for (const auto& u : users) {
      if (u.first == uid) return u.second;
    }
    auto in = [&gids](gid_t g) { return std::find(gids.begin(), gids.end(), g) != gids.end(); };
    bool matched = false;
    mode_t bits = 0;
    if (in(group)) {
      matched = true;
      bits |= group_obj;
    }
    for (const auto& g : groups) {
      if (in(g.first)) {
        matched = true;
        bits |= g.second;
      }
    }
    return matched ? bits : other;
  }
};

// The read, write and execute bits of an entry, as the mode has them for others.
mode_t BitsOf(acl_entry_t e) {
  acl_permset_t p;
  if (e == nullptr || ::acl_get_permset(e, &p) != 0) return 0;
  return (::acl_get_perm(p, ACL_READ) == 1 ? 4 : 0) | (::acl_get_perm(p, ACL_WRITE) == 1 ? 2 : 0) |
         (::acl_get_perm(p, ACL_EXECUTE) == 1 ? 1 : 0);
}

Access FromMode(mode_t mode) {
  Access a;
  a.user_obj = (mode >> 6) & 07;
  a.group_obj = (mode >> 3) & 07;
  a.other = mode & 07;
  return a;
}

Access FromAcl(acl_t list) {
  Access a;
  mode_t mask = 07;
  acl_entry_t e;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(list, which, &e) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (::acl_get_tag_type(e, &tag) != 0) continue;
    const mode_t bits = BitsOf(e);
    if (tag == ACL_USER_OBJ) a.user_obj = bits;
    if (tag == ACL_GROUP_OBJ) a.group_obj = bits;
    if (tag == ACL_OTHER) a.other = bits;
    if (tag == ACL_MASK) mask = bits;
    if (tag == ACL_USER || tag == ACL_GROUP) {
      void* id = ::acl_get_qualifier(e);
      if (id == nullptr) continue;
      if (tag == ACL_USER) a.users.emplace_back(*static_cast<uid_t*>(id), bits);
      if (tag == ACL_GROUP) a.groups.emplace_back(*static_cast<gid_t*>(id), bits);
      ::acl_free(id);
    }
  }
  a.group_obj &= mask;
  for (auto& u : a.users) u.second &= mask;
  for (auto& g : a.groups) g.second &= mask;
  return a;
}

std::string BitsText(mode_t bits) {
  std::string t = "---";
  if (bits & 4) t[0] = 'r';
  if (bits & 2) t[1] = 'w';
  if (bits & 1) t[2] = 'x';
  return t;
}

// The list in the text form libacl reads, its mask what the entries grant.
std::string AclText(const Access& a) {
  std::string t = "u::" + BitsText(a.user_obj);
  for (const auto& u : a.users) t += ",u:" + std::to_string(u.first) + ":" + BitsText(u.second);
  t += ",g::" + BitsText(a.group_obj);
  for (const auto& g : a.groups) t += ",g:" + std::to_string(g.first) + ":" + BitsText(g.second);
  return t + ",m::" + BitsText(a.Mask()) + ",o::" + BitsText(a.other);
}

// The groups of this process.
std::vector<gid_t> OwnGroups() {
  std::vector<gid_t> gids(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int n = ::getgroups(static_cast<int>(gids.size()), gids.data());
  gids.resize(static_cast<std::size_t>(std::max(0, n)));
  gids.push_back(::getegid());
  return gids;
}

void AddNote(std::string& note, const std::string& what) {
  note += note.empty() ? "the new inventory file has narrower access than the old one: " : "; ";
  note += what;
}

}  // namespace

void TempFile::TakeOver(const Ownership& like) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("inspect");
  // Root gives the file to the old owner; anyone else may still be able to
  // keep the group (as a member of it). Neither failing is an error: the
  // file then belongs to whoever runs this, as any editor's new file would,
  // and the list below names the old owner and group, so that no one gains
  // or loses access.
  if ((st.st_uid != like.owner || st.st_gid != like.group) &&
      ops_.FChown(fd_, like.owner, like.group) != 0) {
    ops_.FChown(fd_, static_cast<uid_t>(-1), like.group);
  }
  if (::fstat(fd_, &st) != 0) Fail("inspect");
  mode_t mode = like.mode & 07777;
  // A setuid or setgid bit goes only with the owner or group it was for.
  if (st.st_uid != like.owner && (mode & S_ISUID)) {
    mode &= ~mode_t{S_ISUID};
    AddNote(access_note_, "its setuid bit could not be kept, as its owner could not");
  }
  Acl acl(like.acl.empty() ? nullptr : ::acl_copy_int(like.acl.data()));
  if (!like.acl.empty() && acl.list == nullptr) {
    AddNote(access_note_, "its access control list could not be read (" +
                              std::string(std::strerror(errno)) + ")");
  }
  const Access before = acl.list ? FromAcl(acl.list) : FromMode(mode);
  Access after = before;
  if (st.st_uid != like.owner) {
    // The new owner has what it had; the old one keeps its own by name.
    const uid_t owner = st.st_uid;
    after.user_obj = before.Of(like.owner, like.group, owner, OwnGroups());
    std::erase_if(after.users,
                  [&](const auto& u) { return u.first == owner || u.first == like.owner; });
    after.users.emplace_back(like.owner, before.user_obj);
  }
  if (st.st_gid != like.group) {
    const gid_t group = st.st_gid;
    // The old group keeps its own by name; the new one has what its entry
    // gave, or without one no more than others and every named group had:
    // its members may be any of them.
    mode_t old_group = before.group_obj;
    std::erase_if(after.groups, [&](const auto& g) {
      if (g.first == like.group) old_group |= g.second;
      return g.first == like.group;
    });
    const auto named = std::find_if(after.groups.begin(), after.groups.end(),
                                    [&](const auto& g) { return g.first == group; });
    const bool had_entry = named != after.groups.end();
    if (had_entry) {
      after.group_obj = named->second;
      after.groups.erase(named);
    } else {
      after.group_obj = before.other & old_group;
      for (const auto& g : after.groups) after.group_obj &= g.second;
    }
    after.groups.emplace_back(like.group, old_group);
    if (!had_entry && after.group_obj != before.other) {
      AddNote(access_note_, "its group could not be kept, and the file's group " +
                                std::to_string(group) + " has only " + BitsText(after.group_obj) +
                                ", what every group had");
    }
    if (mode & S_ISGID) {
      AddNote(access_note_, "its setgid bit could not be kept, as its group could not");
      mode &= ~mode_t{S_ISGID};
    }
  }
  const mode_t special = mode & 07000;
  auto plain_mode = [special](mode_t user, mode_t group, mode_t other) {
    return special | (user << 6) | (group << 3) | other;
  };
  // Set outright: the umask must not narrow the old file's mode. Until the
  // list is set (and should that fail) the group has only what its own
  // entry gives, never the mask's bits.
  if (ops_.FChmod(fd_, plain_mode(after.user_obj, after.group_obj, after.other)) != 0) {
    Fail("set the mode of");
  }
  if (after.Plain()) {
    // One the directory's default list gave the new file is not the old
    // file's access: the mode alone is.
    Acl given(::acl_get_fd(fd_));
    if (given.list && ::acl_equiv_mode(given.list, nullptr) == 1) {
      Acl plain(::acl_from_mode(plain_mode(after.user_obj, after.group_obj, after.other)));
      if (!plain.list || ops_.FSetAcl(fd_, plain.list) != 0) Fail("set the access of");
    }
  } else {
    Acl wanted(::acl_from_text(AclText(after).c_str()));
    if (!wanted.list || ops_.FSetAcl(fd_, wanted.list) != 0) {
      // The mode alone: each user and group named loses its entry, and may
      // be of the file's group or among the others, so those get no more
      // than any of them had.
      const std::string why = std::strerror(errno);
      mode_t group = after.group_obj, other = after.other;
      std::string names;
      for (const auto& u : after.users) {
        group &= u.second;
        other &= u.second;
        names += (names.empty() ? "" : ", ") + std::string("user ") + std::to_string(u.first) +
                 " (" + BitsText(u.second) + ")";
      }
      for (const auto& g : after.groups) {
        group &= g.second;
        other &= g.second;
        names += (names.empty() ? "" : ", ") + std::string("group ") + std::to_string(g.first) +
                 " (" + BitsText(g.second) + ")";
      }
      AddNote(access_note_, "its access control list could not be copied (" + why +
                                "): only the owner, group and mode apply, and these lost "
                                "their own access: " +
                                names + "; the file's group has " + BitsText(group) + ", others " +
                                BitsText(other));
      if (ops_.FChmod(fd_, plain_mode(after.user_obj, group, other)) != 0) {
        Fail("set the mode of");
      }
    }
  }
  if (::fstat(fd_, &st) != 0) Fail("inspect");
  const mode_t lost = mode & 07000 & ~st.st_mode;
  if (lost & S_ISUID) AddNote(access_note_, "its setuid bit could not be kept");
  if (lost & S_ISGID) AddNote(access_note_, "its setgid bit could not be kept");
  if (lost & S_ISVTX) AddNote(access_note_, "its sticky bit could not be kept");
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

bool TempFile::ExchangeWith(const fs::path& target) {
  if (ops_.Exchange(path_.c_str(), target.c_str()) == 0) {
    renamed_ = true;
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return false;
  Fail("rename");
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
  const bool open = file.IsOpen();
  const bool found = open ? ::fstat(file.Fd(), &st) == 0
                          : !file.Path().empty() && ::stat(file.Path().c_str(), &st) == 0;
  if (!found) return {};
  Ownership like{true, st.st_uid, st.st_gid, st.st_mode & 07777, {}};
  // A file system without access control lists has none to keep.
  Acl acl(open ? ::acl_get_fd(file.Fd()) : ::acl_get_file(file.Path().c_str(), ACL_TYPE_ACCESS));
  if (acl.list && ::acl_equiv_mode(acl.list, nullptr) == 1) {
    const ssize_t size = ::acl_size(acl.list);
    if (size > 0) {
      like.acl.resize(static_cast<std::size_t>(size));
      if (::acl_copy_ext(like.acl.data(), acl.list, size) < 0) like.acl.clear();
    }
  }
  return like;
}

void ReplaceInventory(InventoryFile& file, std::string_view bytes, FileOps& ops,
                      std::string* access_note) {
  {
    TempFile temp(file.Dir(), ops, OwnershipOf(file));
    temp.WriteAllAndSync(bytes);
    temp.RenameOver(file.Path());
    if (access_note) *access_note = temp.AccessNote();
  }
  ReopenReplaced(file, ops);
}

std::vector<int> CompactInventory(InventoryFile& file, FileOps& ops, std::string* access_note) {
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
    if (access_note) *access_note = temp->AccessNote();
  }
  ReopenReplaced(file, ops);
  return dropped;
}

}  // namespace stackard
