// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Whether hranovo runs as installed, by the system's own rule, and the help's words for it.

// True when folder (the executable's, as bytes) is where an install put the program. Started from
// there without an option, hranovo keeps its files in the user's data folder, where the user can
// write and which removing the program leaves alone; from anywhere else (a build, a portable copy
// in a folder of its own) beside the executable. On POSIX the folder is named like the install's
// folder for programs, bin, as /usr/bin or ~/.local/bin; on Windows the installer left the mark
// kInstalledMark in it, beside hranovo.exe.
bool is_install_folder(std::string_view folder);

// The name of the installer's mark on Windows.
inline constexpr std::string_view kInstalledMark = "hranovo.installed";

// The help's words for the places, each a run of whole lines in the help's form.
struct PlaceWords {
  std::string_view installed;  // "installed (...), and beside the executable otherwise (...)."
  std::string_view data_dir;   // the --data-dir option
  std::string_view user_data;  // the --user-data option
};
const PlaceWords& place_words();
