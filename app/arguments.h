// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// The window program's command line:
//   hranovo                  the list file and the grid file beside the executable
//   hranovo --data-dir DIR   ... in DIR (also --data-dir=DIR)
//   hranovo --user-data      ... in the user's data folder
//   hranovo --help, --version
// Paths are kept as the bytes they were given in.
struct Arguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> data_dir;  // --data-dir
  bool user_data = false;               // --user-data
  std::string error;                    // for kUsageError: what was wrong, one line
};

Arguments parse_arguments(int argc, const char* const* argv);

// The text that --help prints. help2man turns it into the manual page, so it keeps to its form:
// a usage line, paragraphs, and options indented by two spaces.
std::string help_text();

// The line that --version prints.
std::string version_line();

// The line that a usage error prints on standard error.
std::string usage_error_line(const Arguments& arguments);
