// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace hranovo {

// A process as another one can find it again: the machine it runs on, its id there, and when it
// started, which tells it from a later process that got the same id.
struct ProcessIdentity {
  std::string machine;  // the machine's name, as the system gives it
  std::int64_t id = 0;
  std::int64_t started = 0;  // in the system's own units, comparable on one machine alone

  friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

// The running process.
ProcessIdentity this_process();

enum class ProcessState {
  kRunning,   // it runs on this machine
  kGone,      // it ran on this machine and has ended
  kCannotAsk  // it runs or ran on another machine, which this one cannot ask
};

// Whether the process that identity names still runs. A process of this machine that cannot be
// asked about counts as running.
ProcessState process_state(const ProcessIdentity& identity);

}  // namespace hranovo
