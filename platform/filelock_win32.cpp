// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <fcntl.h>
#include <io.h>

#include <utility>

#include "platform/filekind.h"
#include "platform/win32.h"

namespace hranovo {

// The lock's handle is kept as a C runtime descriptor, so that the class is the same on both
// systems; closing it closes the handle, and the system drops a byte-range lock with its handle,
// or with the process however it ends.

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
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
}

namespace {

FileLock::Outcome failed(const std::string& path, std::string_view reason, Status& error) {
  error = win32::file_error("Cannot create file", path, reason);
  return FileLock::Outcome::kFailed;
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  release();
  const std::wstring name = win32::wide(path);
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  win32::Handle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                                   OPEN_ALWAYS, kFlags, nullptr));
  // A lock file that this user may only read still locks: LockFileEx needs read access alone.
  if (!file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED &&
      file_kind(path) != FileKind::kDirectory)
    file = win32::Handle(
        ::CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr));
  if (!file.valid()) {
    const DWORD reason = ::GetLastError();
    if (file_kind(path) == FileKind::kDirectory) return failed(path, "Is a directory", error);
    if (reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT ||
        reason == ERROR_PATH_NOT_FOUND || reason == ERROR_FILE_NOT_FOUND)
      return Outcome::kNoLockFile;
    return failed(path, win32::reason(reason), error);
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return failed(path, "Invalid argument", error);
  OVERLAPPED whole{};
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
    const DWORD reason = ::GetLastError();
    if (reason == ERROR_LOCK_VIOLATION || reason == ERROR_IO_PENDING) return Outcome::kHeld;
    return failed(path, win32::reason(reason), error);
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDWR);
  if (fd < 0) return failed(path, "Too many open files", error);
  file.release();
  fd_ = fd;
  return Outcome::kTaken;
}

}  // namespace hranovo
