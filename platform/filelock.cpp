// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fileerror.h"

namespace hranovo {

namespace {

FileLock::Outcome unavailable(const std::string& path, int reason, Status& error) {
  error = file_error(FileAction::kOpen, path, reason);
  return FileLock::Outcome::kUnavailable;
}

bool names(const std::string& path, const struct stat& file) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_dev == file.st_dev && now.st_ino == file.st_ino;
}

}  // namespace

void FileLock::release() {
  if (!fd_.valid()) return;
  // Only while the lock is held, and only the file locked: a process that opened it meanwhile
  // then finds it gone and locks a new one.
  struct stat locked {};
  locked.st_dev = static_cast<dev_t>(device_);
  locked.st_ino = static_cast<ino_t>(inode_);
  removed_at_exit_.reset();
  if (names(path_, locked)) ::unlink(path_.c_str());
  fd_.reset();
}

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  release();
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  // Each round locks the file that stands at the name when it is opened; one that its holder
  // removed meanwhile is taken again, so only a very busy name runs out of rounds.
  for (int round = 0; round < 100; ++round) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666));
    // A lock file that this user may only read still locks: flock does not need write access.
    if (!fd.valid() && (errno == EACCES || errno == EROFS || errno == EPERM))
      fd.reset(::open(path.c_str(), O_RDONLY | kFlags));
    if (!fd.valid()) {
      const int reason = errno;
      struct stat st {};
      const bool missing = ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
      if (missing && (reason == ENOENT || reason == EACCES || reason == EROFS || reason == EPERM))
        return Outcome::kNoLockFile;
      return unavailable(path, reason, error);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return unavailable(path, errno, error);
    if (!S_ISREG(st.st_mode))
      return unavailable(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, error);
    int locked;
    while ((locked = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int reason = errno;
      if (reason == EWOULDBLOCK) return Outcome::kHeld;
      // No one can lock here, so no one holds it: an empty lock file of this user's goes again.
      if (st.st_uid == ::geteuid() && st.st_size == 0 && names(path, st)) ::unlink(path.c_str());
      return unavailable(path, reason, error);
    }
    if (!names(path, st)) continue;  // its holder removed it as it ended
    fd_ = std::move(fd);
    path_ = path;
    removed_at_exit_.emplace(path_);
    device_ = static_cast<std::uint64_t>(st.st_dev);
    inode_ = static_cast<std::uint64_t>(st.st_ino);
    return Outcome::kTaken;
  }
  return Outcome::kHeld;
}

}  // namespace hranovo
