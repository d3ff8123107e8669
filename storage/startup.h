// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "grid/grid.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"
#include "storage/listsession.h"

namespace hranovo {

// The two files beside the executable.
struct FilePaths {
  std::string gridfilename;  // the older grid file, converted once
  std::string listfilename;  // the list file
};

inline constexpr std::string_view kGridFileName = "mrizkalo.csx";
inline constexpr std::string_view kListFileName = "zapiscl6.v6m";

// The two files in directory (the executable's).
FilePaths file_paths_in(const std::string& directory);

// Loads the border at start-up from the files beside the executable:
//   no file at all        -> the start locator alone, written as the new list file;
//   only the grid file    -> converts it, writes the list file, then deletes the grid file;
//   a list file           -> loads and checks it; a grid file beside it is left alone.
// Anything but a directory in the list file's place counts as a list file: a pipe, a device or a
// dangling link is loaded and found faulty or unreadable. A directory there is the error "Cannot
// open file "<path>". Is a directory" and not usable, since no save could ever replace it; nothing
// is written and the grid file stays.
// The list file is saved and loaded through listfile, so that it knows the file.
// REQUIRES: cells holds the built grid.
Loaded fill_border_list(const FilePaths& paths, Grid& cells, ListFileSession& listfile);

}  // namespace hranovo
