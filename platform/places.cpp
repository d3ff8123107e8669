// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace hranovo {

// Finds the program's folders and makes a time stamp from what the system reports. The state and
// data folders share one lookup that tries the XDG variable, then HOME, then the user database, so
// only the variable and the path below the home folder differ. An empty result means unknown, and
// no folder is created or checked here.
std::string executable_directory() {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", target.data(), target.size());
    if (got < 0) return {};
    // readlink neither ends the text with a NUL nor tells that it was cut, so a result that fills
    // the buffer counts as cut and is read again into twice the space.
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      break;
    }
    target.resize(target.size() * 2);
  }
  return std::filesystem::path(target).parent_path().string();
}

namespace {

// The program's folder in the XDG base directory named by variable, or below_home in the home
// folder; empty when neither is known.
std::string xdg_directory(const char* variable, const char* below_home) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/hranovo";
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr && home[0] == '/' ? home : "";
  if (base.empty()) {
    if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
      base = user->pw_dir;
  }
  if (base.empty()) return {};
  return base + "/" + below_home + "/hranovo";
}

}  // namespace

std::string state_directory() { return xdg_directory("XDG_STATE_HOME", ".local/state"); }

std::string data_directory() { return xdg_directory("XDG_DATA_HOME", ".local/share"); }

std::string local_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace hranovo
