// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <fcntl.h>
#include <io.h>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/files.h"
#include "platform/win32.h"

namespace hranovo {

// The lock's handle is kept as a C runtime descriptor, so that the class is the same on both
// systems; closing it closes the handle, and the system drops a byte-range lock with its handle,
// or with the process however it ends.

namespace {

FileLock::Outcome unavailable(const std::string& path, std::string_view reason, Status& error) {
  error = file_error(FileAction::kOpen, path, reason);
  return FileLock::Outcome::kUnavailable;
}

// The identity of the file that handle has open: volume serial number and file index.
bool identity_of_handle(HANDLE handle, std::uint64_t& device, std::uint64_t& inode) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  device = info.dwVolumeSerialNumber;
  inode = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

bool names(const std::string& path, std::uint64_t device, std::uint64_t inode) {
  const FileIdentity now = identity_of(path);
  return now.exists && now.device == device && now.inode == inode;
}

// What its holder wrote into the lock file: a line or two.
std::string first_bytes(HANDLE file) {
  std::string bytes(256, '\0');
  OVERLAPPED start{};
  DWORD got = 0;
  if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, &start)) got = 0;
  bytes.resize(got);
  return bytes;
}

}  // namespace

void FileLock::release() {
  if (!fd_.valid()) return;
  // Only while the lock is held, and only the file locked: a process that opened it meanwhile
  // then finds it gone and locks a new one. Every opener shares the deletion, which the guard
  // alone may ask for.
  if (names(path_, device_, inode_)) {
    if (guard_.valid()) {
      FILE_DISPOSITION_INFO gone{TRUE};
      ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(guard_.get())),
                                   FileDispositionInfo, &gone, sizeof gone);
    } else {
      ::DeleteFileW(win32::wide(path_).c_str());
    }
  }
  guard_.reset();
  fd_.reset();
}

void FileLock::abandon() {
  guard_.reset();
  fd_.reset();
}

bool FileLock::rewrite(std::string_view bytes) {
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_.get()));
  DWORD error = 0;
  return ::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && ::SetEndOfFile(file) &&
         win32::write_all(file, bytes, error) && ::FlushFileBuffers(file);
}

// A held lock file cannot be taken away: its guard denies every other deletion and rename.
bool FileLock::held_elsewhere(const std::string&) { return false; }

FileLock::Outcome FileLock::take(const std::string& path, Status& error) {
  release();
  found_.clear();
  const std::wstring name = win32::wide(path);
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  // Each round locks the file that stands at the name when it is opened; one that its holder
  // removed meanwhile is taken again, so only a very busy name runs out of rounds.
  for (int round = 0; round < 100; ++round) {
    // A reader that shares no writing (a virus scanner, the search indexer) lets go of the lock
    // file in a moment. Access denied and a lock violation mean other things here.
    win32::Handle file(INVALID_HANDLE_VALUE);
    win32::retry_while_held(
        [&] {
          file = win32::Handle(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShare,
                                             nullptr, OPEN_ALWAYS, kFlags, nullptr));
          return file.valid();
        },
        {ERROR_SHARING_VIOLATION});
    const FileKind kind = file_kind(path);
    // A lock file that this user may only read still locks: LockFileEx needs read access alone.
    if (!file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED && kind == FileKind::kRegularFile)
      file = win32::Handle(::CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                         kFlags, nullptr));
    if (!file.valid()) {
      const DWORD reason = ::GetLastError();
      if (kind == FileKind::kDirectory) return unavailable(path, "Is a directory", error);
      // A lock file that its holder removed is refused until its last handle closes.
      if (kind == FileKind::kRegularFile && reason == ERROR_ACCESS_DENIED) continue;
      if (kind == FileKind::kMissing &&
          (reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT ||
           reason == ERROR_PATH_NOT_FOUND || reason == ERROR_FILE_NOT_FOUND))
        return Outcome::kNoLockFile;
      return unavailable(path, win32::reason(reason, path), error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
      return unavailable(path, "Invalid argument", error);
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    if (!identity_of_handle(file.get(), device, inode))
      return unavailable(path, win32::reason(::GetLastError()), error);
    // One byte far past what the holder writes: a Windows lock keeps every other handle from
    // reading what it covers, and the holder's lines are for others to read. Earlier versions
    // locked the whole file, which covers that byte too.
    OVERLAPPED beyond{};
    beyond.OffsetHigh = 1;  // 4 GiB in
    const BOOL locked = ::LockFileEx(
        file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond);
    const DWORD reason = ::GetLastError();
    found_ = first_bytes(file.get());
    if (!locked) {
      if (reason == ERROR_LOCK_VIOLATION || reason == ERROR_IO_PENDING) return Outcome::kHeld;
      return unavailable(path, win32::reason(reason), error);
    }
    if (!names(path, device, inode)) continue;  // its holder removed it as it ended
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDWR);
    if (fd < 0) return unavailable(path, "Too many open files", error);
    file.release();
    fd_.reset(fd);
    // The one handle with the right to delete, shared with no other: while it is open no one
    // can delete or rename the file, so no second window makes a new one at its name. Every
    // opener above asks for no such right and so is let in. Without it (a deletion just under
    // way elsewhere) the lock holds as it did.
    win32::Handle guard(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      kFlags, nullptr));
    std::uint64_t guard_device = 0;
    std::uint64_t guard_inode = 0;
    if (guard.valid() && identity_of_handle(guard.get(), guard_device, guard_inode) &&
        guard_device == device && guard_inode == inode) {
      const int guard_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(guard.get()), _O_RDONLY);
      if (guard_fd >= 0) {
        guard.release();
        guard_.reset(guard_fd);
      }
    }
    path_ = path;
    device_ = device;
    inode_ = inode;
    return Outcome::kTaken;
  }
  return Outcome::kHeld;
}

}  // namespace hranovo
