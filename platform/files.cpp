// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/descriptor_posix.h"
#include "platform/replacement.h"
#include "platform/signalexit.h"

namespace hranovo {

namespace {

Status cannot_open(const std::string& path, int error) {
  return file_error(FileAction::kOpen, path, error);
}

Status cannot_create(const std::string& path, int error) {
  return file_error(FileAction::kCreate, path, error);
}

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
  return {true,
          static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<std::uint32_t>(st.st_mode & 07777)};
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

// The folder that holds the file at path, opened to make files in it.
FileDescriptor folder_of(const std::string& path) {
  return FileDescriptor(
      ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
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
    // Where the system has no locks (ENOLCK) no clean-up can take the file either.
    struct stat st {};
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (locked && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// True iff the way to path, followed as the system follows it, takes a link that user must not
// follow: one that neither user nor the owner of the folder it stands in made, as the kernel's
// protected_symlinks rule judges the links of shared folders, but in every folder. A way that
// ends nowhere takes no such link: the write there fails anyway.
bool way_refused(const std::string& path, uid_t user) {
  std::vector<std::string> ahead;  // the names still to walk, the next one last
  const auto push = [&ahead](const std::string& way) {
    std::vector<std::string> names;
    for (const auto& name : std::filesystem::path(way)) names.push_back(name.string());
    ahead.insert(ahead.end(), names.rbegin(), names.rend());
  };
  push(path);
  std::error_code no_folder;
  std::string at = path.starts_with('/') ? "/" : std::filesystem::current_path(no_folder).string();
  if (at.empty()) return false;
  for (int links = 0; !ahead.empty();) {
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name.empty() || name == "." || name == "/") continue;
    // at holds no link, so its parent is the parent by name.
    if (name == "..") {
      at = std::filesystem::path(at).parent_path().string();
      continue;
    }
    const std::string next = at == "/" ? "/" + name : at + "/" + name;
    struct stat entry {};
    if (::lstat(next.c_str(), &entry) != 0) return false;
    if (!S_ISLNK(entry.st_mode)) {
      at = next;
      continue;
    }
    struct stat folder {};
    if (::lstat(at.c_str(), &folder) != 0) return false;
    if (entry.st_uid != user && entry.st_uid != folder.st_uid) return true;
    std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
    if (length <= 0 || ++links > 40) return false;
    target.resize(static_cast<std::size_t>(length));
    if (target.starts_with('/')) at = "/";
    push(target);
  }
  return false;
}

bool link_refused(const std::string& path, uid_t user) {
  if (user != 0) return false;
  if (way_refused(path, user)) return true;
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  if (link.st_uid != user) return true;
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 && target.st_uid != user;
}

WriteResult failed(Status error) { return {WriteResult::Outcome::kFailed, std::move(error), {}}; }

WriteResult outcome(WriteResult::Outcome outcome) { return {outcome, Status::Ok(), {}}; }

// True iff nothing at all stands at path, not even a dangling link.
bool nothing_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// True iff the file at path is still the one expected: its identity and, read anew, its bytes.
// Opening it makes a network share fetch the file's attributes and content afresh, where a stat()
// alone may answer from a cache.
bool still_as_expected(const std::string& path, const FileSnapshot& expected) {
  // Only a file is opened: opening a device may already do something.
  if (identity_of(path) != expected.identity) return false;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      identity_from(st) != expected.identity)
    return false;
  std::string bytes;
  bytes.reserve(expected.bytes.size());
  char buffer[1 << 16];
  // One byte past the expected size tells a longer file.
  while (bytes.size() <= expected.bytes.size()) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes == expected.bytes;
}

// The temporary file of a write into the folder dir, for the file target_name there, made after
// the clean-up of killed saves. Removed again unless kept, as it is once it has taken the target's
// name.
class Temporary {
 public:
  Temporary(int dir, const std::string& target_name) : dir_(dir) {
    remove_killed_saves(dir, target_name);
    // A signal that ends the command line from here on removes the file first; none comes
    // between its making and its naming.
    const EndSignalsHeldOff held_off;
    fd_.reset(create_temporary(dir, target_name, name_));
    if (fd_.valid()) removed_at_exit_.emplace(dir, name_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!kept_ && fd_.valid()) ::unlinkat(dir_, name_.c_str(), 0);
  }

  bool made() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  // The temporary file has the target's name now: nothing to remove.
  void keep() { kept_ = true; }
  // Closes it, true iff the close succeeded.
  bool close() { return fd_.close(); }

 private:
  int dir_;
  FileDescriptor fd_;
  std::string name_;
  std::optional<RemovedAtSignalExit> removed_at_exit_;
  bool kept_ = false;
};

// Fills the temporary file and puts it on the disk; full gets its state. False with errno unset
// (a short write) or set.
bool fill(const Temporary& temporary, std::string_view bytes, struct stat& full) {
  return write_all(temporary.fd(), bytes) && ::fsync(temporary.fd()) == 0 &&
         ::fstat(temporary.fd(), &full) == 0;
}

// Puts the new file in place and flushes the folder: result is kWritten with the new identity, or
// kFailed after the file is in place when only the flush failed.
WriteResult finish(Temporary& temporary, int dir, const struct stat& full,
                   const std::string& path) {
  temporary.keep();
  WriteResult result{WriteResult::Outcome::kWritten, Status::Ok(), identity_from(full)};
  // Without the folder's flush the rename itself may be lost by a crash: the save is not done
  // until it is.
  if (!temporary.close() || ::fsync(dir) != 0) {
    result.outcome = WriteResult::Outcome::kFailed;
    result.error = cannot_create(path, errno);
  }
  return result;
}

// This system's replacement (replacement.h).
class SystemReplacement final : public Replacement {
 public:
  SystemReplacement(const std::string& path, std::string_view bytes) : path_(path) {
    if (link_refused(path, ::geteuid())) {
      refuse(cannot_create(path, EACCES));
      return;
    }
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing) {
      if (S_ISDIR(old.st_mode)) {
        refuse(cannot_create(path, EISDIR));
        return;
      }
      // A pipe or a device, here or at the end of a link, is no list file to replace: as root the
      // rename would put a plain file in the place of, say, /dev/null.
      if (!S_ISREG(old.st_mode)) {
        refuse(cannot_create(path, EINVAL));
        return;
      }
      // No owner write bit means read-only even for root, whom access() lets write anything.
      if ((old.st_mode & S_IWUSR) == 0) {
        refuse(cannot_create(path, EACCES));
        return;
      }
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        refuse(cannot_create(path, errno));
        return;
      }
    }

    const std::string target = replaced_file(path);
    target_name_ = name_of(target);
    dir_ = folder_of(target);
    if (!dir_.valid()) {
      refuse(cannot_create(path, errno));
      return;
    }
    temporary_ = std::make_unique<Temporary>(dir_.get(), target_name_);
    if (!temporary_->made()) {
      refuse(cannot_create(path, errno));
      return;
    }

    struct stat made {};
    if (::fstat(temporary_->fd(), &made) != 0) {
      refuse(cannot_create(path, errno));
      return;
    }
    if (replacing) {
      // An administrator's save keeps a user's file theirs; anyone else fails rather than take
      // over a file that someone else owns. Ownership changes clear the set-user and set-group
      // bits: the mode is set again after them.
      if (::fchmod(temporary_->fd(), old.st_mode & 07777) != 0 ||
          ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
           ::fchown(temporary_->fd(), old.st_uid, old.st_gid) != 0) ||
          ((old.st_mode & (S_ISUID | S_ISGID)) != 0 &&
           ::fchmod(temporary_->fd(), old.st_mode & 07777) != 0)) {
        refuse(cannot_create(path, errno));
        return;
      }
    }
    if (!fill(*temporary_, bytes, full_)) {
      refuse(Status::Error("Stream write error"));
      return;
    }
    make_ready();
  }
  SystemReplacement(const SystemReplacement&) = delete;
  SystemReplacement& operator=(const SystemReplacement&) = delete;

  // REQUIRES: ready(). The descriptor stays open, and so locked, until the rename: a clean-up
  // cannot remove the file.
  WriteResult put_in_place() override {
    if (::renameat(dir_.get(), temporary_->name().c_str(), dir_.get(), target_name_.c_str()) != 0)
      return failed(cannot_create(path_, errno));
    return finish(*temporary_, dir_.get(), full_, path_);
  }

 private:
  std::string path_;
  std::string target_name_;
  FileDescriptor dir_;
  std::unique_ptr<Temporary> temporary_;
  struct stat full_ {};
};

// Writes bytes to path as write_file_atomically does; with expected, only while the file at path
// is still as expected or nothing at all stands there.
WriteResult write_file(const std::string& path, std::string_view bytes,
                       const FileSnapshot* expected) {
  // Any change of what stands at the name, whatever it became, is another's: it is seen before
  // anything would refuse the file it became, by its identity; its bytes are read at the last
  // moment.
  const auto changed = [&](bool read_bytes) {
    if (expected == nullptr || nothing_at(path)) return false;
    if (expected->identity.exists)
      return read_bytes ? !still_as_expected(path, *expected)
                        : identity_of(path) != expected->identity;
    // Where no file was known, another program's file came; anything else fails the write.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  if (changed(false)) return outcome(WriteResult::Outcome::kChanged);
  SystemReplacement replacement(path, bytes);
  if (!replacement.ready()) return failed(replacement.error());
  // Looked at again as late as can be: a save of another program meanwhile is not replaced.
  if (changed(true)) return outcome(WriteResult::Outcome::kChanged);
  return replacement.put_in_place();
}

// Gives temporary name the name final_name in dir unless something stands there: false with
// errno EEXIST then, and with errno set on any other failure.
bool rename_without_replacing(int dir, const std::string& name, const std::string& final_name) {
  if (::renameat2(dir, name.c_str(), dir, final_name.c_str(), RENAME_NOREPLACE) == 0) return true;
  // File systems without the flag (some network shares): a second link is taken exclusively too.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(dir, name.c_str(), dir, final_name.c_str(), 0) != 0) return false;
  ::unlinkat(dir, name.c_str(), 0);
  return true;
}

}  // namespace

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
    return Status::Error("Cannot read standard input. " + system_reason(error));
  return Status::Ok();
}

std::unique_ptr<Replacement> prepare_replacement(const std::string& path, std::string_view bytes) {
  return std::make_unique<SystemReplacement>(path, bytes);
}

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_file(path, bytes, nullptr).error;
}

WriteResult replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                      const FileSnapshot& expected) {
  return write_file(path, bytes, &expected);
}

WriteResult write_new_file(const std::string& path, std::string_view bytes,
                           const FileIdentity& permissions_of) {
  if (link_refused(path, ::geteuid())) return failed(cannot_create(path, EACCES));
  const std::string target_name = name_of(path);
  FileDescriptor dir = folder_of(path);
  if (!dir.valid()) return failed(cannot_create(path, errno));
  Temporary temporary(dir.get(), target_name);
  if (!temporary.made()) return failed(cannot_create(path, errno));
  // Writable by its owner whatever the other file was: later saves go into the new file.
  if (permissions_of.exists && ::fchmod(temporary.fd(), permissions_of.permissions | S_IWUSR) != 0)
    return failed(cannot_create(path, errno));
  struct stat full {};
  if (!fill(temporary, bytes, full)) return failed(Status::Error("Stream write error"));
  if (!rename_without_replacing(dir.get(), temporary.name(), target_name)) {
    if (errno == EEXIST) return outcome(WriteResult::Outcome::kNameTaken);
    return failed(cannot_create(path, errno));
  }
  return finish(temporary, dir.get(), full, path);
}

std::string resolved_path(const std::string& path) {
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    std::string whole = resolved;
    std::free(resolved);
    return whole;
  }
  // Not there (yet): the folder resolved, the name as it is.
  char* folder = ::realpath(directory_of(path).c_str(), nullptr);
  if (folder == nullptr) return path;
  std::string whole = std::string(folder) + "/" + name_of(path);
  std::free(folder);
  return whole;
}

std::string temporary_file_prefix(const std::string& path) {
  return replaced_file(path) + std::string(kTemporaryInfix);
}

bool link_refused_to_superuser(const std::string& path) { return link_refused(path, ::geteuid()); }

bool way_refused_to_superuser(const std::string& path) {
  return ::geteuid() == 0 && way_refused(path, 0);
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace hranovo
