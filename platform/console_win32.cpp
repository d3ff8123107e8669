// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32.h"

namespace hranovo {

namespace {

// Sends text to a console as UTF-16 and to anything else as raw bytes through the C runtime. Both
// public functions ask for the process's standard handle anew, so a handle that
// attach_standard_streams puts in place serves the next write_standard. The C runtime's stdout and
// stderr are separate state, kept in step by a flush before a direct write and by a reopen after
// attaching.
DWORD handle_id(StandardStream stream) {
  return stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

std::FILE* file_of(StandardStream stream) {
  return stream == StandardStream::kOutput ? stdout : stderr;
}

bool leads_somewhere(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(handle_id(stream));
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void write_standard(StandardStream stream, std::string_view bytes) {
  std::FILE* file = file_of(stream);
  const HANDLE handle = ::GetStdHandle(handle_id(stream));
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so its failure is what marks a file, a pipe
  // or a device.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return;
  }
  // What went before through the C runtime's buffer comes first.
  std::fflush(file);
  const std::wstring text = win32::wide(bytes);
  for (std::size_t done = 0; done < text.size();) {
    DWORD written = 0;
    // 40000 UTF-16 units go out as 16384, 16384 and 7232 when each call writes all it is given.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16384));
    if (!::WriteConsoleW(handle, text.data() + done, chunk, &written, nullptr) || written == 0)
      return;
    // Counts what was written, not the chunk, so a short write resumes at the first unit left.
    done += written;
  }
}

bool attach_standard_streams() {
  const bool output = leads_somewhere(StandardStream::kOutput);
  const bool error = leads_somewhere(StandardStream::kError);
  if (output && error) return true;
  // Access denied: the program has a console already, given by its starter.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
    return output;
  for (const StandardStream stream : {StandardStream::kOutput, StandardStream::kError}) {
    // A stream that was redirected stays so: with output in a file and error leading nowhere, only
    // error moves to the console.
    if (leads_somewhere(stream)) continue;
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return output;
    ::SetStdHandle(handle_id(stream), console);
    // The C runtime's stream too, for what is written through it.
    std::freopen("CONOUT$", "w", file_of(stream));
  }
  return true;
}

}  // namespace hranovo
