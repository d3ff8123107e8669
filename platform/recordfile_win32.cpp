// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recordfile.h"

#include <fcntl.h>
#include <io.h>

#include <cassert>

#include "platform/fileerror.h"
#include "platform/win32.h"

namespace hranovo {

// The handle is kept as a C runtime descriptor, so that the class is the same on both systems.

Status RecordFile::open(const std::string& path) {
  close();
  win32::Handle file(::CreateFileW(win32::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return file_error(FileAction::kOpen, path, win32::reason(::GetLastError(), path));
  // A pipe or a device opened this way may block or never end.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK)
    return file_error(FileAction::kOpen, path, "Invalid argument");
  // The read-only attribute says read-only whoever runs the program; Wine run by root, for one,
  // opens such a file for writing all the same.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return file_error(FileAction::kOpen, path, "Permission denied");
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDWR | _O_BINARY);
  if (fd < 0) return file_error(FileAction::kOpen, path, "Too many open files");
  file.release();
  fd_.reset(fd);
  path_ = path;
  return Status::Ok();
}

Status RecordFile::read(std::size_t count, std::string& bytes) {
  assert(fd_.valid());
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_.get()));
  char buffer[1 << 16];
  while (count > 0) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(count < sizeof buffer ? count : sizeof buffer);
    if (!::ReadFile(file, buffer, wanted, &got, nullptr))
      return file_error(FileAction::kRead, path_, win32::reason(::GetLastError()));
    if (got == 0) break;
    bytes.append(buffer, got);
    count -= got;
  }
  return Status::Ok();
}

void RecordFile::close() { fd_.reset(); }

}  // namespace hranovo
