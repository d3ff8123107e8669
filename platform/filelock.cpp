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

void FileLock::release() { fd_.reset(); }

namespace {

FileLock::Outcome failed(const std::string& path, int reason, Status& error) {
  error = file_error(FileAction::kCreate, path, reason);
  return FileLock::Outcome::kFailed;
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  release();
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666));
  // A lock file that this user may only read still locks: flock does not need write access.
  if (!fd.valid() && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd.reset(::open(path.c_str(), O_RDONLY | kFlags));
  if (!fd.valid()) {
    if (errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOENT)
      return Outcome::kNoLockFile;
    return failed(path, errno, error);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return failed(path, EINVAL, error);
  int locked;
  while ((locked = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int reason = errno;
    if (reason == EWOULDBLOCK) return Outcome::kHeld;
    return failed(path, reason, error);
  }
  fd_ = std::move(fd);
  return Outcome::kTaken;
}

}  // namespace hranovo
