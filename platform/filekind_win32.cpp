// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filekind.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/win32.h"

namespace hranovo {

using win32::Handle;

FileKind file_kind(const std::string& path) {
  const Handle file(win32::open_for_query(path));
  if (!file.valid()) {
    const DWORD attributes = ::GetFileAttributesW(win32::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
               ? FileKind::kDanglingLink
               : FileKind::kMissing;
  }
  // NUL, CON and pipes open as files do, but are no disk files.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return FileKind::kOther;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) return FileKind::kOther;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                 : FileKind::kRegularFile;
}

bool same_file(const std::string& a, const std::string& b) {
  const FileIdentity ia = identity_of(a);
  const FileIdentity ib = identity_of(b);
  return ia.exists && ib.exists && ia.device == ib.device && ia.inode == ib.inode;
}

bool standard_output_is_terminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void use_binary_standard_streams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

Status write_file_directly(const std::string& path, std::string_view bytes, bool refuse_terminal) {
  const Handle file(::CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return file_error(FileAction::kCreate, path, win32::reason(::GetLastError(), path));
  DWORD mode = 0;
  if (refuse_terminal && ::GetConsoleMode(file.get(), &mode) != 0)
    return file_error(FileAction::kWrite, path, "It is a terminal");
  DWORD error = 0;
  if (!win32::write_all(file.get(), bytes, error))
    return file_error(FileAction::kWrite, path, win32::reason(error));
  return Status::Ok();
}

}  // namespace hranovo
