// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/win32.h"

namespace hranovo {

namespace {

// Makes one folder; true when it is there as a folder afterwards, made now or before. A new
// folder takes the access of the one above it: under the user's profile, the user's alone.
bool make_one(const std::string& path, std::string& error) {
  if (::CreateDirectoryW(win32::wide(path).c_str(), nullptr)) return true;
  const DWORD code = ::GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED) {
    const FileKind kind = file_kind(path);
    if (kind == FileKind::kDirectory) return true;
    if (kind != FileKind::kMissing) {
      error = "Not a directory";
      return false;
    }
  }
  error = win32::reason(code, path);
  return false;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

Status make_private_folder(const std::string& path) {
  if (const std::string device = reserved_device_name(path); !device.empty())
    return file_error(FileAction::kCreateFolder, path,
                      device + " is the name of a device on Windows, not of a folder");
  std::string error;
  // Each folder from the top down; a drive ("C:\"), the server and share of a network path, a
  // doubled or trailing slash make no step.
  std::size_t first = path.size() >= 2 && path[1] == ':' ? 3 : 1;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    first = path.find_first_of("/\\", 2);
    first = first == std::string::npos ? path.size() : path.find_first_of("/\\", first + 1);
  }
  for (std::size_t end = path.find_first_of("/\\", first); end != std::string::npos;
       end = path.find_first_of("/\\", end + 1)) {
    if (is_separator(path[end - 1])) continue;
    if (!make_one(path.substr(0, end), error))
      return file_error(FileAction::kCreateFolder, path, error);
  }
  if (!path.empty() && !is_separator(path.back()) && !make_one(path, error))
    return file_error(FileAction::kCreateFolder, path, error);
  return Status::Ok();
}

}  // namespace hranovo
