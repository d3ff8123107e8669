// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/signalexit.h"
#include "platform/text.h"

namespace hranovo {

namespace {

std::string reason(int error) { return std::strerror(error); }

Status cannot_open(const std::string& path, int error) {
  return Status::Error("Cannot open file \"" + path_text(path) + "\". " + reason(error));
}

Status cannot_create(const std::string& path, int error) {
  return Status::Error("Cannot create file \"" + path_text(path) + "\". " + reason(error));
}

// Closes fd on every path out of a scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

FileIdentity identity_from(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool is_utf8(std::string_view s) {
  for (std::size_t length; !s.empty(); s.remove_prefix(length)) {
    if ((length = utf8_sequence_length(s)) == 0) return false;
  }
  return true;
}

// The file that a write to path replaces: a symbolic link stays a link, and the file it points
// to gets the new content. A dangling link is replaced itself.
std::string replaced_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

std::string directory_of(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::string name_of(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kTemporaryInfix = ".tmp-";

bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kRandomLetters || !name.starts_with(prefix)) return false;
  return name.substr(prefix.size()).find_first_not_of(kNameLetters) == std::string_view::npos;
}

// Removes, in the folder dir, the temporary files of saves to target_name that were killed: those
// of the running user that no save holds locked. The fixed name of earlier versions goes too.
void remove_killed_saves(int dir, const std::string& target_name) {
  const std::string prefix = target_name + std::string(kTemporaryInfix);
  const std::string former = target_name + ".tmp";
  const int listed = ::dup(dir);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  ::rewinddir(entries);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != former && !is_temporary_name(name, prefix)) continue;
    FileDescriptor file(
        ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Still the file that was opened: the name was not taken by a new save meanwhile.
    struct stat now {};
    if (::fstatat(dir, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
      ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(entries);
}

// Creates a temporary file for target_name in dir, exclusively and locked, so that no other save
// and no clean-up takes it. Returns its descriptor and sets name, or -1 with errno set.
int create_temporary(int dir, const std::string& target_name, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kRandomLetters];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = target_name + std::string(kTemporaryInfix);
    for (unsigned char r : random) name += kNameLetters[r % kNameLetters.size()];
    const int fd =
        ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // A clean-up that opened the new file before the lock may have removed it: try another name.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool link_refused(const std::string& path, uid_t user) {
  struct stat link {};
  if (user != 0 || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  if (link.st_uid != user) return true;
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 && target.st_uid != user;
}

Status write_file(const std::string& path, std::string_view bytes, const FileIdentity* expected,
                  FileIdentity* written, bool* changed) {
  if (link_refused(path, ::geteuid())) return cannot_create(path, EACCES);
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return cannot_create(path, EISDIR);
    // A pipe or a device, here or at the end of a link, is no list file to replace: as root the
    // rename would put a plain file in the place of, say, /dev/null.
    if (!S_ISREG(old.st_mode)) return cannot_create(path, EINVAL);
    // No owner write bit means read-only even for root, whom access() lets write anything.
    if ((old.st_mode & S_IWUSR) == 0) return cannot_create(path, EACCES);
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return cannot_create(path, errno);
  }

  const std::string target = replaced_file(path);
  const std::string target_name = name_of(target);
  FileDescriptor dir(
      ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (dir.get() < 0) return cannot_create(path, errno);
  remove_killed_saves(dir.get(), target_name);

  std::string temporary;
  FileDescriptor fd(create_temporary(dir.get(), target_name, temporary));
  if (fd.get() < 0) return cannot_create(path, errno);
  // A signal that ends the command line meanwhile removes the file first.
  const RemovedAtSignalExit removed_at_exit(dir.get(), temporary);

  const auto fail = [&](Status status) {
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    return status;
  };

  struct stat made {};
  if (::fstat(fd.get(), &made) != 0) return fail(cannot_create(path, errno));
  if (replacing) {
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(cannot_create(path, errno));
    // An administrator's save keeps a user's file theirs; anyone else fails rather than take
    // over a file that someone else owns.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
      return fail(cannot_create(path, errno));
    // Ownership changes clear the set-user and set-group bits; the file keeps its own.
    if ((old.st_mode & (S_ISUID | S_ISGID)) != 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
      return fail(cannot_create(path, errno));
  }
  struct stat full {};
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::fstat(fd.get(), &full) != 0)
    return fail(Status::Error("Stream write error"));

  // A file that is gone is written anew: nothing of anyone's is lost by that.
  if (const FileIdentity now = identity_of(path);
      expected != nullptr && now.exists && now != *expected) {
    *changed = true;
    return fail(Status::Ok());
  }
  // The descriptor stays open, and so locked, until the rename: a clean-up cannot remove the file.
  if (::renameat(dir.get(), temporary.c_str(), dir.get(), target_name.c_str()) != 0)
    return fail(cannot_create(path, errno));
  if (written != nullptr) *written = identity_from(full);
  if (!fd.close()) return cannot_create(path, errno);

  // Without this the rename itself may be lost by a crash: the save is not done until it is.
  if (::fsync(dir.get()) != 0) return cannot_create(path, errno);
  return Status::Ok();
}

}  // namespace

std::string path_text(std::string_view path) {
  return is_utf8(path) ? std::string(path) : cp1250_to_utf8(path);
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool name_taken_by_non_directory(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

bool directory_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileIdentity identity_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return identity_from(st);
}

namespace {

// Reads fd to its end into bytes, but never more than one byte past max_bytes, so that a device or
// an endless stream costs no more than the largest input. 0, or the errno of the failure (EFBIG for
// more than max_bytes); bytes is then empty.
int read_to_end(int fd, std::string& bytes, std::size_t max_bytes) {
  char buffer[1 << 16];
  for (;;) {
    const std::size_t room = max_bytes - bytes.size();
    const ssize_t got = ::read(fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      bytes.clear();
      return error;
    }
    if (got == 0) return 0;
    if (static_cast<std::size_t>(got) > room) {
      bytes.clear();
      return EFBIG;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

Status read_file(const std::string& path, int open_flags, std::string& bytes, std::size_t max_bytes,
                 FileIdentity* read) {
  bytes.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | open_flags));
  if (fd.get() < 0) return cannot_open(path, errno);

  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return cannot_open(path, errno);
  if (S_ISDIR(st.st_mode)) return cannot_open(path, EISDIR);
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return cannot_open(path, EFBIG);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }

  // Read to the real end, not to the size seen above: the file may change while it is read.
  if (const int error = read_to_end(fd.get(), bytes, max_bytes); error != 0)
    return cannot_open(path, error);
  // As it was read to the end: a write meanwhile changed the time or size seen here.
  if (read != nullptr) *read = ::fstat(fd.get(), &st) == 0 ? identity_from(st) : FileIdentity{};
  return Status::Ok();
}

}  // namespace

Status read_whole_file(const std::string& path, std::string& bytes, std::size_t max_bytes,
                       FileIdentity* read) {
  // Non-blocking, so that a pipe put in the file's place cannot hang the program in open().
  return read_file(path, O_NONBLOCK, bytes, max_bytes, read);
}

Status read_named_input(const std::string& path, std::string& bytes, std::size_t max_bytes) {
  return read_file(path, 0, bytes, max_bytes, nullptr);
}

Status read_standard_input(std::string& bytes, std::size_t max_bytes) {
  bytes.clear();
  if (const int error = read_to_end(STDIN_FILENO, bytes, max_bytes); error != 0)
    return Status::Error("Cannot read standard input. " + reason(error));
  return Status::Ok();
}

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_file(path, bytes, nullptr, nullptr, nullptr);
}

Status replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                 const FileIdentity& expected, FileIdentity& written,
                                 bool& changed) {
  changed = false;
  return write_file(path, bytes, &expected, &written, &changed);
}

std::string temporary_file_prefix(const std::string& path) {
  return replaced_file(path) + std::string(kTemporaryInfix);
}

bool link_refused_to_superuser(const std::string& path) { return link_refused(path, ::geteuid()); }

bool make_directories(const std::string& path) {
  if (directory_exists(path)) return true;
  const std::string parent = directory_of(path);
  if (parent != path && !make_directories(parent)) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || directory_exists(path);
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace hranovo
