// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/places.h"

#include <shlobj.h>

#include <ctime>

#include "platform/win32.h"

namespace hranovo {

// Finds the program's folders and the local time through Windows calls; a folder the system does
// not tell comes back as an empty string. State and data share one folder here, so their file
// names must not clash.
std::string executable_directory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (got == 0) return {};
    // A name that does not fit is cut and got equals the buffer's size, so 260 becomes 520 and the
    // call is made again.
    if (got < name.size()) {
      name.resize(got);
      break;
    }
    name.resize(name.size() * 2);
  }
  const std::size_t slash = name.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : win32::narrow(name.substr(0, slash));
}

namespace {

// %LOCALAPPDATA%\hranovo: the user's own files on this machine, not carried to other machines.
std::string local_app_data() {
  // Freed below on failure too; CoTaskMemFree accepts null.
  wchar_t* folder = nullptr;
  std::string path;
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
    path = win32::narrow(folder) + "\\hranovo";
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace

std::string state_directory() { return local_app_data(); }

std::string data_directory() { return local_app_data(); }

std::string local_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace hranovo
