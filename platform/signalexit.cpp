// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signalexit.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace hranovo {

namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGINT, SIGHUP};

// One file to remove. The handler reads it at any moment: name is complete before dir is set, and
// dir is cleared before name is used again.
struct Pending {
  std::atomic<int> dir{-1};
  char name[NAME_MAX + 1] = {};
};

std::array<Pending, 4> pending;
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

extern "C" void remove_pending_and_exit(int signal_number) {
  // Only async-signal-safe calls from here on.
  for (Pending& file : pending) {
    if (const int dir = file.dir.load(); dir >= 0) ::unlinkat(dir, file.name, 0);
  }
  ::_exit(128 + signal_number);
}

}  // namespace

void exit_on_end_signals() {
  struct sigaction action {};
  action.sa_handler = remove_pending_and_exit;
  sigemptyset(&action.sa_mask);
  // A second signal must not cut the first one's clean-up short.
  for (const int signal_number : kEndSignals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kEndSignals) {
    struct sigaction inherited {};
    if (::sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

RemovedAtSignalExit::RemovedAtSignalExit(int dir, const std::string& name) {
  if (dir < 0 || name.size() > NAME_MAX) return;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].dir.load() >= 0) continue;
    std::memcpy(pending[i].name, name.c_str(), name.size() + 1);
    pending[i].dir.store(dir);
    slot_ = static_cast<int>(i);
    return;
  }
}

RemovedAtSignalExit::~RemovedAtSignalExit() {
  if (slot_ >= 0) pending[static_cast<std::size_t>(slot_)].dir.store(-1);
}

}  // namespace hranovo
