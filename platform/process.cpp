// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

namespace hranovo {

namespace {

std::string machine_name() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// When the process with id started, in clock ticks since the machine's start (the 22nd field of
// /proc/<id>/stat, after the name in parentheses, which may hold anything); -1 when not known.
std::int64_t start_of(std::int64_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  const std::size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return -1;
  std::istringstream fields(line.substr(end_of_name + 1));
  std::string field;
  for (int n = 3; n < 22 && fields >> field; ++n) {
  }
  std::int64_t started = -1;
  return fields >> started ? started : -1;
}

}  // namespace

ProcessIdentity this_process() {
  const std::int64_t id = ::getpid();
  return {machine_name(), id, start_of(id)};
}

ProcessState process_state(const ProcessIdentity& identity) {
  if (identity.machine != machine_name()) return ProcessState::kCannotAsk;
  if (identity.id <= 0 || identity.id > INT_MAX) return ProcessState::kGone;
  if (::kill(static_cast<pid_t>(identity.id), 0) != 0 && errno == ESRCH) return ProcessState::kGone;
  // Another process with the same id started later; one that hides its start still runs.
  const std::int64_t started = start_of(identity.id);
  return started >= 0 && started != identity.started ? ProcessState::kGone : ProcessState::kRunning;
}

}  // namespace hranovo
