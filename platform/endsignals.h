// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace hranovo {

// The signals that end a run from outside, the end of the session, the terminal closing and
// Ctrl+C (SIGTERM, SIGHUP and SIGINT), turned into bytes on a pipe that an event loop watches, so
// that the program can save before it ends. The handler only writes a byte, which is
// async-signal-safe. One at a time; while it lives the process no longer ends at once on these
// signals. A signal that the process inherited as ignored (nohup, for SIGHUP) is left ignored.
// Windows ends a session by messages to the windows instead: nothing is installed there.
class EndSignalPipe {
 public:
  EndSignalPipe();
  // Gives the signals their former actions back.
  ~EndSignalPipe();
  EndSignalPipe(const EndSignalPipe&) = delete;
  EndSignalPipe& operator=(const EndSignalPipe&) = delete;

  // The descriptor to watch for reading; -1 when the pipe or a handler could not be set up, and
  // the signals then keep their actions.
  int read_end() const { return read_end_; }

  // Reads every byte that is waiting and gives the signal of the last one, or 0 when none was.
  // Signals that came together are one request to end: the last one names it.
  int take();

 private:
  int read_end_ = -1;
};

}  // namespace hranovo
