// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filekind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_posix.h"
#include "platform/fileerror.h"
#include "platform/files.h"

namespace hranovo {

// Answers questions about a path with stat, which follows links, and writes bytes into a device or
// pipe that already exists.
std::string reserved_device_name(std::string_view) { return {}; }

FileKind file_kind(const std::string& path) {
  struct stat st;
  // stat also fails when a folder on the way may not be searched; lstat then fails too, and the
  // answer is kMissing.
  if (::stat(path.c_str(), &st) != 0) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? FileKind::kDanglingLink
                                                                  : FileKind::kMissing;
  }
  if (S_ISREG(st.st_mode)) return FileKind::kRegularFile;
  if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  // An inode number is unique only within its device, so both must match.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

void use_binary_standard_streams() {}

Status write_file_directly(const std::string& path, std::string_view bytes, bool refuse_terminal) {
  // Asked before the open, because opening a pipe or a device can already wait or have an effect.
  if (way_refused_to_superuser(path)) return file_error(FileAction::kCreate, path, EACCES);
  // O_NOCTTY: a terminal written to never becomes the process's controlling terminal.
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return file_error(FileAction::kCreate, path, errno);
  if (refuse_terminal && ::isatty(fd.get()) == 1)
    return file_error(FileAction::kWrite, path, "It is a terminal");
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in and the loop ends.
      error = written < 0 ? errno : EIO;
      break;
    }
    // A pipe may take only part: of 100000 bytes with 65536 written, the next round offers the
    // last 34464.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // A failed close counts only when no write failed before it, so the first error is the one
  // reported.
  if (!fd.close() && error == 0 && errno != EINTR) error = errno;
  if (error != 0) return file_error(FileAction::kWrite, path, error);
  return Status::Ok();
}

}  // namespace hranovo
