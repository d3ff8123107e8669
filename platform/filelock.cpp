// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace hranovo {

// Holds a lock by holding an open descriptor: fd_ is the whole state, and closing it is the
// unlock. take opens the file, checks that it is a regular one, locks it, and only then stores the
// descriptor. A move leaves -1 behind, so one object alone closes it.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

FileLock::Outcome failed(const std::string& path, int reason, Status& error) {
  error = Status::Error("Cannot create file \"" + path_text(path) + "\". " + std::strerror(reason));
  return FileLock::Outcome::kFailed;
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  // Must come first: flock treats two opens of one file as separate holders, so a second take on
  // the same path would meet its own lock.
  release();
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  // A lock file that this user may only read still locks: flock does not need write access.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    // ENOENT also comes from the read-only retry: in an unwritable folder with no lock file, the
    // first open gives EACCES and the second finds nothing.
    if (errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOENT)
      return Outcome::kNoLockFile;
    return failed(path, errno, error);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed(path, EINVAL, error);
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    // Saved before close, which may overwrite errno.
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK) return Outcome::kHeld;
    return failed(path, reason, error);
  }
  fd_ = fd;
  return Outcome::kTaken;
}

}  // namespace hranovo
