// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include "platform/win32.h"

namespace hranovo {

namespace {

// Identifies a process by machine, id and creation time, and later tells whether that same process
// still runs. process_state checks the machine's name and the id's range first, then opens the
// process and asks for its exit code and start time. Where the system refuses an answer, the
// process counts as running.
std::string machine_name() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &size)) return {};
  return win32::narrow(std::wstring_view(name, size));
}

// When the process started, in 100 ns since 1601; -1 when not known.
std::int64_t start_of(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  return static_cast<std::int64_t>(std::uint64_t{created.dwHighDateTime} << 32 |
                                   created.dwLowDateTime);
}

}  // namespace

ProcessIdentity this_process() {
  return {machine_name(), static_cast<std::int64_t>(::GetCurrentProcessId()),
          start_of(::GetCurrentProcess())};
}

ProcessState process_state(const ProcessIdentity& identity) {
  if (identity.machine != machine_name()) return ProcessState::kCannotAsk;
  if (identity.id <= 0 || identity.id > MAXDWORD) return ProcessState::kGone;
  win32::Handle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(identity.id)));
  // ERROR_INVALID_PARAMETER means that no process has this id; another failure, such as denied
  // access, does not show that it is gone.
  if (!process.valid())
    return ::GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::kGone
                                                       : ProcessState::kRunning;
  // An ended process can still be opened while a handle to it is held somewhere, so opening it
  // proves nothing yet.
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE)
    return ProcessState::kGone;
  // Another process with the same id started later.
  const std::int64_t started = start_of(process.get());
  return started >= 0 && started != identity.started ? ProcessState::kGone : ProcessState::kRunning;
}

}  // namespace hranovo
