// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The window program's command line:
//   hranovo                  the list file and the grid file beside the executable, or in the
//                            user's data folder when hranovo is installed (is_install_folder,
//                            installation.h)
//   hranovo --data-dir DIR   ... in DIR (also --data-dir=DIR)
//   hranovo --user-data      ... in the user's data folder
//   hranovo --borders FILE   ... and H shows the borders of FILE in place of the built-in ones,
//                            --layer NAME and --where EXPR choosing among its features
//   hranovo --help, --version (also -h, -v)
// An option with a value also takes it after "=". Paths are kept as the bytes they were given in.
struct Arguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> data_dir;  // --data-dir
  bool user_data = false;               // --user-data
  std::optional<std::string> borders;   // --borders
  std::optional<std::string> layer;     // --layer
  std::optional<std::string> where;     // --where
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
