// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32.h"

#include <algorithm>

#include "platform/filekind.h"

namespace hranovo::win32 {

// Carries text between the program's UTF-8 and the UTF-16 of Win32, words error codes, and wraps
// opening, retrying and writing. The reason that takes a path first looks at what stands there
// through file_kind and falls back on the reason for the code alone, whose last resort is the
// system's own text passed through narrow. Each failing call's last error is read straight after
// it, before another call can replace it.
std::wstring wide(std::string_view path) {
  // MultiByteToWideChar fails for a source length of 0, so an empty path is answered here.
  if (path.empty()) return {};
  const int size = static_cast<int>(path.size());
  // Without a buffer the call only returns the length needed; as size is given, no closing NUL is
  // counted in it.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, path.data(), size, out.data(), length);
  return out;
}

// Measures first and fills second, as wide does, with the same early return for empty text.
std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

// The time is checked only after a failure, so attempt runs at least once. An error not in held
// ends the loop at once, without a wait.
bool retry_while_held(const std::function<bool()>& attempt, std::initializer_list<DWORD> held) {
  const ULONGLONG first_failure = ::GetTickCount64();
  for (;;) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    if (std::find(held.begin(), held.end(), error) == held.end() ||
        ::GetTickCount64() - first_failure >= 2500)
      return false;
    ::Sleep(50);
    ::SetLastError(error);
  }
}

std::string reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_DIRECTORY:
      return "Not a directory";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return "Invalid argument";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_FILE_TOO_LARGE:
      return "File too large";
    default:
      break;
  }
  // The system allocates the buffer and sets text to it, so LocalFree must follow; when the call
  // fails, text stays null, which LocalFree accepts.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = length > 0 ? narrow({text, length}) : "Error " + std::to_string(error);
  ::LocalFree(text);
  // The system's texts end in a full stop and a line end; the program's error box adds its own.
  while (!out.empty() &&
         (out.back() == '\n' || out.back() == '\r' || out.back() == '.' || out.back() == ' '))
    out.pop_back();
  return out;
}

// For ERROR_PATH_NOT_FOUND the parents are tried from the longest up: for C:\a\f.txt\b\c first
// C:\a\f.txt\b, which is neither file nor folder, then C:\a\f.txt, a regular file, which gives
// "Not a directory".
std::string reason(DWORD error, const std::string& path) {
  if (error == ERROR_ACCESS_DENIED && file_kind(path) == FileKind::kDirectory)
    return "Is a directory";
  if (error == ERROR_PATH_NOT_FOUND) {
    // Stopping at slash 0 also keeps slash - 1 from wrapping round.
    for (std::size_t slash = path.find_last_of("/\\"); slash != std::string::npos && slash > 0;
         slash = path.find_last_of("/\\", slash - 1)) {
      const FileKind kind = file_kind(path.substr(0, slash));
      if (kind == FileKind::kRegularFile) return "Not a directory";
      // Below an existing folder the path is simply missing, so the general wording applies.
      if (kind == FileKind::kDirectory) break;
    }
  }
  return reason(error);
}

// Returns INVALID_HANDLE_VALUE on failure; otherwise the caller closes the handle. CreateFileW
// opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
HANDLE open_for_query(const std::string& path) {
  return ::CreateFileW(wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// error is set only when the result is false; part of bytes may be written by then.
bool write_all(HANDLE handle, std::string_view bytes, DWORD& error) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger input goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    // A write that succeeds with 0 bytes would otherwise repeat for ever.
    if (written == 0) {
      error = ERROR_WRITE_FAULT;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace hranovo::win32
