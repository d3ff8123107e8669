// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

// The folder that holds the lock file at path, opened to lock.
FileDescriptor folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return FileDescriptor(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
}

// The byte of the folder at which the holder of the lock file at path claims its name: one of
// 2^62, from the name's FNV-1a hash, so that the lock files of one folder never share one.
struct flock claim_at(const std::string& path, short type) {
  std::uint64_t hash = 14695981039346656037u;
  for (const unsigned char c : std::filesystem::path(path).filename().string())
    hash = (hash ^ c) * 1099511628211u;
  struct flock claim {};
  claim.l_type = type;
  claim.l_whence = SEEK_SET;
  claim.l_start = static_cast<off_t>(hash >> 2);
  claim.l_len = 1;
  return claim;
}

// A folder can be opened for reading alone, so the claim is a shared lock: it says that the name
// is held, while the lock file's own lock decides who holds it. An open file description's lock,
// so that it goes with the descriptor, also between two locks of one process.
bool claim_name(int folder, const std::string& path) {
  struct flock claim = claim_at(path, F_RDLCK);
  return ::fcntl(folder, F_OFD_SETLK, &claim) == 0;
}

bool claimed_by_another(int folder, const std::string& path) {
  struct flock claim = claim_at(path, F_WRLCK);
  return ::fcntl(folder, F_OFD_GETLK, &claim) == 0 && claim.l_type != F_UNLCK;
}

// What its holder wrote into the lock file fd: a line or two.
std::string first_bytes(int fd) {
  std::string bytes(256, '\0');
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

}  // namespace

void FileLock::release() {
  if (!fd_.valid()) return;
  // The claim goes first: a process that finds the lock file meanwhile still finds it locked.
  guard_.reset();
  // Only while the lock is held, and only the file locked: a process that opened it meanwhile
  // then finds it gone and locks a new one.
  struct stat locked {};
  locked.st_dev = static_cast<dev_t>(device_);
  locked.st_ino = static_cast<ino_t>(inode_);
  removed_at_exit_.reset();
  if (names(path_, locked)) ::unlink(path_.c_str());
  fd_.reset();
}

void FileLock::abandon() {
  removed_at_exit_.reset();
  guard_.reset();
  fd_.reset();
}

bool FileLock::rewrite(std::string_view bytes) {
  return ::ftruncate(fd_.get(), 0) == 0 &&
         ::pwrite(fd_.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
         ::fdatasync(fd_.get()) == 0;
}

bool FileLock::held_elsewhere(const std::string& path) {
  const FileDescriptor folder = folder_of(path);
  return folder.valid() && claimed_by_another(folder.get(), path);
}

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  release();
  found_.clear();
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
    found_ = first_bytes(fd.get());
    if (locked != 0) {
      const int reason = errno;
      if (reason == EWOULDBLOCK) return Outcome::kHeld;
      // No one can lock here, so no one holds it: an empty lock file of this user's goes again.
      if (st.st_uid == ::geteuid() && st.st_size == 0 && names(path, st)) ::unlink(path.c_str());
      return unavailable(path, reason, error);
    }
    if (!names(path, st)) continue;  // its holder removed it as it ended
    // A holder whose lock file was taken away still holds the name: this file is a new one, of
    // this process alone, and goes again.
    FileDescriptor folder = folder_of(path);
    if (folder.valid() && claimed_by_another(folder.get(), path)) {
      ::unlink(path.c_str());
      return Outcome::kHeld;
    }
    // Where folders take no locks the lock file alone holds, as before.
    if (folder.valid() && claim_name(folder.get(), path)) guard_ = std::move(folder);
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
