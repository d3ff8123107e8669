// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signalexit.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace hranovo {

namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGINT, SIGHUP};

// One file to remove. The handler reads it at any moment: dir and name are complete before armed
// is set, and armed is cleared before they are used again.
struct Pending {
  std::atomic<bool> armed{false};
  int dir = AT_FDCWD;
  char name[PATH_MAX] = {};
};

std::array<Pending, 4> pending;
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

extern "C" void remove_pending_and_exit(int signal_number) {
  // Only async-signal-safe calls from here on.
  for (const Pending& file : pending) {
    if (file.armed.load()) ::unlinkat(file.dir, file.name, 0);
  }
  ::_exit(128 + signal_number);
}

// The slot that now names name in dir, or -1.
int arm(int dir, const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].armed.load()) continue;
    pending[i].dir = dir;
    std::memcpy(pending[i].name, name.c_str(), name.size() + 1);
    pending[i].armed.store(true);
    return static_cast<int>(i);
  }
  return -1;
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

EndSignalsHeldOff::EndSignalsHeldOff() {
  sigset_t end_signals, before;
  sigemptyset(&end_signals);
  for (const int signal_number : kEndSignals) sigaddset(&end_signals, signal_number);
  if (::pthread_sigmask(SIG_BLOCK, &end_signals, &before) != 0) return;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i)
    if (sigismember(&before, kEndSignals[i]) == 1) already_held_ |= 1 << i;
}

EndSignalsHeldOff::~EndSignalsHeldOff() {
  sigset_t release;
  sigemptyset(&release);
  for (std::size_t i = 0; i < kEndSignals.size(); ++i)
    if ((already_held_ & (1 << i)) == 0) sigaddset(&release, kEndSignals[i]);
  ::pthread_sigmask(SIG_UNBLOCK, &release, nullptr);
}

RemovedAtSignalExit::RemovedAtSignalExit(int dir, const std::string& name)
    : slot_(dir < 0 ? -1 : arm(dir, name)) {}

RemovedAtSignalExit::RemovedAtSignalExit(const std::string& path) : slot_(arm(AT_FDCWD, path)) {}

RemovedAtSignalExit::~RemovedAtSignalExit() {
  if (slot_ >= 0) pending[static_cast<std::size_t>(slot_)].armed.store(false);
}

}  // namespace hranovo
