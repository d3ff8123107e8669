// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace hranovo {

// How a program run by run_child ended, and what it wrote.
struct ChildRun {
  enum class End {
    kExited,      // it ended by itself, with exit_code
    kCrashed,     // a signal or an exception ended it
    kTimedOut,    // it ran past the time limit and was killed
    kNotStarted,  // it could not be started: error says why
  };
  End end = End::kNotStarted;
  int exit_code = -1;
  std::string out;    // its standard output, every byte
  std::string err;    // its standard error
  std::string error;  // for kNotStarted, the system's reason ("No such file or directory")
};

// Runs the program at path program with arguments, each passed as the bytes it holds (paths as
// the file system takes them, never recoded), with standard input from the null device, reads
// its standard output and error to their end, and waits at most seconds for it to end; one that
// runs longer is killed. On Windows a program without an extension is looked for with .exe.
// REQUIRES: seconds > 0
ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   int seconds);

}  // namespace hranovo
