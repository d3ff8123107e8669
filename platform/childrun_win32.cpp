// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/childrun.h"

#include <thread>

#include "platform/win32.h"

namespace hranovo {

namespace {

// text as one argument of a command line, by the rules with which the C runtime splits it again:
// quoted, each quote escaped, and each run of backslashes doubled where a quote follows it.
std::wstring quoted(const std::wstring& text) {
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(2 * backslashes, L'\\');
  return result + L"\"";
}

// Reads handle to its end into text.
void read_all(HANDLE handle, std::string& text) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
}

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   int seconds) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!::CreatePipe(&out_read, &out_write, &inherited, 0)) {
    run.error = win32::reason(::GetLastError());
    return run;
  }
  win32::Handle out_reader(out_read), out_writer(out_write);
  if (!::CreatePipe(&err_read, &err_write, &inherited, 0)) {
    run.error = win32::reason(::GetLastError());
    return run;
  }
  win32::Handle err_reader(err_read), err_writer(err_write);
  // Only the child's ends are inherited.
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  win32::Handle null(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr));

  std::wstring command_line = quoted(win32::wide(program));
  for (const std::string& argument : arguments)
    command_line += L" " + quoted(win32::wide(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null.get();
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // No application name: the system looks for the program as the command line's first word,
  // with .exe when it has no extension.
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
    run.error = win32::reason(::GetLastError(), program);
    return run;
  }
  win32::Handle child(process.hProcess), thread(process.hThread);
  out_writer = win32::Handle(INVALID_HANDLE_VALUE);
  err_writer = win32::Handle(INVALID_HANDLE_VALUE);

  // Both streams are read as they come, so that a child that fills one pipe is never stuck.
  std::thread out_thread(read_all, out_read, std::ref(run.out));
  std::thread err_thread(read_all, err_read, std::ref(run.err));
  const bool ended = ::WaitForSingleObject(child.get(), DWORD(seconds) * 1000) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(child.get(), 1);
    ::WaitForSingleObject(child.get(), INFINITE);
  }
  // The pipes end with the child, whose ends were its only writers.
  out_thread.join();
  err_thread.join();
  DWORD code = 0;
  ::GetExitCodeProcess(child.get(), &code);
  if (!ended) {
    run.end = ChildRun::End::kTimedOut;
  } else if (code >= 0xC0000000u) {  // an exception's status, such as an access violation
    run.end = ChildRun::End::kCrashed;
  } else {
    run.end = ChildRun::End::kExited;
    run.exit_code = static_cast<int>(code);
  }
  return run;
}

}  // namespace hranovo
