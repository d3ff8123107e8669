// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Windows side of the platform room shares: paths are UTF-8 inside the program and
// UTF-16 only at the Win32 call, handles close themselves, and errors read as on Linux.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace hranovo::win32 {

// path as UTF-16 for the Win32 calls; bytes that are no UTF-8 become U+FFFD there.
std::wstring wide(std::string_view path);
// UTF-16 from a Win32 call as UTF-8.
std::string narrow(std::wstring_view text);

// The reason of a Win32 error code in the words that Linux gives for the same fault
// ("Permission denied", "No such file or directory", "No space left on device"), or the
// system's own English text where Linux has no such fault.
std::string reason(DWORD error);
// reason for an error of a call on path: Windows's "path not found" for a path through a file
// reads as Linux's "Not a directory", and "access denied" on a folder as "Is a directory".
std::string reason(DWORD error, const std::string& path);

// Runs attempt, a Win32 call that sets the last error when it fails, again after short waits while
// it fails because another process has the file open without sharing what the call needs (by
// default ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED and ERROR_LOCK_VIOLATION; a caller to whom
// some of them mean something else names the ones that may pass): virus scanners, the search
// indexer, Explorer's preview and backup or sync tools hold files so for a moment. Gives up 2.5 s
// after the first failure. Returns the last attempt's result, the last error as it left it.
bool retry_while_held(const std::function<bool()>& attempt,
                      std::initializer_list<DWORD> held = {
                          ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED, ERROR_LOCK_VIOLATION});

// Closes a handle on every path out of a scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Gives the handle up to the caller, who closes it.
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// Opens what stands at path, links followed, only to ask about it: no access to the content,
// shared with every other opener, a folder too.
HANDLE open_for_query(const std::string& path);

// Writes all of bytes to handle; false when they do not all go out.
bool write_all(HANDLE handle, std::string_view bytes, DWORD& error);

}  // namespace hranovo::win32
