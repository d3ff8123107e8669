#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace hranovo {

namespace {

std::string reason(int error) { return std::strerror(error); }

Status cannot_open(const std::string& path, int error) {
  return Status::Error("Cannot open file \"" + path + "\". " + reason(error));
}

Status cannot_create(const std::string& path, int error) {
  return Status::Error("Cannot create file \"" + path + "\". " + reason(error));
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

}  // namespace

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status read_whole_file(const std::string& path, std::string& bytes, std::size_t max_bytes) {
  bytes.clear();
  // Non-blocking, so that a pipe put in the file's place cannot hang the program in open().
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return cannot_open(path, errno);

  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return cannot_open(path, errno);
  if (S_ISDIR(st.st_mode)) return cannot_open(path, EISDIR);
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return cannot_open(path, EFBIG);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }

  // Read to the real end, not to the size seen above: the file may change while it is read.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      bytes.clear();
      return cannot_open(path, error);
    }
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > max_bytes - bytes.size()) {
      bytes.clear();
      return cannot_open(path, EFBIG);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return Status::Ok();
}

std::string temporary_file_for(const std::string& path) { return path + ".tmp"; }

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return cannot_create(path, EISDIR);
    // A pipe or a device, here or at the end of a link, is no list file to replace: as root the
    // rename would put a plain file in the place of, say, /dev/null.
    if (!S_ISREG(old.st_mode)) return cannot_create(path, EINVAL);
    if ((old.st_mode & S_IWUSR) == 0) return cannot_create(path, EACCES);
  }

  const std::string target = replaced_file(path);
  const std::string temporary = temporary_file_for(target);
  ::unlink(temporary.c_str());  // left over from a save that was killed
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return cannot_create(path, errno);

  const auto fail = [&](Status status) {
    fd.close();
    ::unlink(temporary.c_str());
    return status;
  };

  if (replacing) {
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(cannot_create(path, errno));
    // Keeps the owner when an administrator saves a user's file; refused, harmlessly, for
    // anyone else.
    [[maybe_unused]] const int owner_kept = ::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close())
    return fail(Status::Error("Stream write error"));

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return cannot_create(path, error);
  }

  // Make the rename itself durable; the new content is complete either way.
  FileDescriptor dir(::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return Status::Ok();
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace hranovo
