// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace hranovo {

// Makes SIGTERM, SIGINT and SIGHUP end the process at once with the status 128 + the signal's
// number, after removing every file that a RemovedAtSignalExit names at that moment: a write
// stopped so leaves no temporary file behind. A signal that the process inherited as ignored (as
// under nohup) stays ignored. For a program with nothing of its own to save as it ends, such as the
// command-line tool; the window saves first and handles these signals itself.
void exit_on_end_signals();

// While it lives, the file name in the folder open as the descriptor dir, or the file at path, is
// removed should exit_on_end_signals end the process. The folder must stay open meanwhile. A few
// can live at one time, on the one thread that writes files; a name that finds no room, or that is
// longer than a path can be, is simply not removed.
// While it lives, the end signals wait and come as it ends, so that a file made meanwhile is named
// by a RemovedAtSignalExit before a signal can end the process.
class EndSignalsHeldOff {
 public:
  EndSignalsHeldOff();
  ~EndSignalsHeldOff();
  EndSignalsHeldOff(const EndSignalsHeldOff&) = delete;
  EndSignalsHeldOff& operator=(const EndSignalsHeldOff&) = delete;

 private:
  int already_held_ = 0;  // the end signals that were held off before, one bit each
};

class RemovedAtSignalExit {
 public:
  RemovedAtSignalExit(int dir, const std::string& name);
  explicit RemovedAtSignalExit(const std::string& path);
  ~RemovedAtSignalExit();
  RemovedAtSignalExit(const RemovedAtSignalExit&) = delete;
  RemovedAtSignalExit& operator=(const RemovedAtSignalExit&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace hranovo
