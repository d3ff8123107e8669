// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <utility>

#include "platform/fileerror.h"

namespace hranovo {

Status RecordFile::open(const std::string& path) {
  close();
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.valid()) return file_error(FileAction::kOpen, path, errno);

  struct stat st {};
  int refusal = 0;
  if (::fstat(fd.get(), &st) != 0) {
    refusal = errno;
  } else if (!S_ISREG(st.st_mode)) {
    // A pipe or a device opened this way may block or never end.
    refusal = EINVAL;
  } else if ((st.st_mode & S_IWUSR) == 0) {
    // An administrator may open anything for writing; the owner's bit still says read-only.
    refusal = EACCES;
  }
  if (refusal != 0) return file_error(FileAction::kOpen, path, refusal);
  fd_ = std::move(fd);
  path_ = path;
  return Status::Ok();
}

Status RecordFile::read(std::size_t count, std::string& bytes) {
  assert(fd_.valid());
  char buffer[1 << 16];
  while (count > 0) {
    const ssize_t got = ::read(fd_.get(), buffer, count < sizeof buffer ? count : sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return file_error(FileAction::kRead, path_, errno);
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    count -= static_cast<std::size_t>(got);
  }
  return Status::Ok();
}

void RecordFile::close() { fd_.reset(); }

}  // namespace hranovo
