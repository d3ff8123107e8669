// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filekind.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/win32.h"

namespace hranovo {

// Finds device names in a path by its text alone, and answers the other questions by opening the
// path and asking the system about the handle. A handle is needed because devices and pipes open
// as files do and only their type tells them apart. Writing opens what exists, without creating or
// truncating it, and turns each failure into a file_error with the system's reason.
std::string reserved_device_name(std::string_view path) {
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  while (!path.empty()) {
    const std::size_t end = std::min(path.find_first_of("/\\"), path.size());
    // For "com1 .txt" the cut at the dot leaves "com1 ", which loses its blank and becomes "COM1";
    // "COM10" has five characters and passes as an ordinary name.
    std::string name(path.substr(0, std::min(end, path.substr(0, end).find_first_of(".:"))));
    // After the last part end + 1 lies past the end, and remove_prefix must not be given more than
    // the size.
    path.remove_prefix(std::min(end + 1, path.size()));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Only a to z change, whatever the locale.
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool numbered = name.size() == 4 &&
                          (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
                          name[3] <= '9';
    if (numbered || std::find(std::begin(kDevices), std::end(kDevices), name) != std::end(kDevices))
      return name;
  }
  return {};
}

using win32::Handle;

FileKind file_kind(const std::string& path) {
  const Handle file(win32::open_for_query(path));
  if (!file.valid()) {
    // The attributes are those of the link itself, not of its target, so they can still be read
    // when the target is gone.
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
  // exists is checked on both sides, so two missing paths are not the same file whatever their
  // other fields hold.
  return ia.exists && ib.exists && ia.device == ib.device && ia.inode == ib.inode;
}

bool standard_output_is_terminal() {
  DWORD mode = 0;
  // The call fails for a file, a pipe or NUL, so output redirected there is no terminal.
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
  // Asked before write_all, so a refused console receives no byte.
  if (refuse_terminal && ::GetConsoleMode(file.get(), &mode) != 0)
    return file_error(FileAction::kWrite, path, "It is a terminal");
  DWORD error = 0;
  if (!win32::write_all(file.get(), bytes, error))
    return file_error(FileAction::kWrite, path, win32::reason(error));
  return Status::Ok();
}

}  // namespace hranovo
