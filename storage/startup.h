// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "grid/grid.h"
#include "platform/messages.h"
#include "platform/status.h"
#include "storage/borderlist.h"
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

// Fills the border list at start-up from the files beside the executable:
//   no file at all        -> writes the list file with the start locator alone, then loads it;
//   only the grid file    -> converts it, writes the list file, then deletes the grid file;
//   a list file           -> loads and checks it; a grid file beside it is left alone.
// Anything but a directory in the list file's place counts as a list file: a pipe, a device or a
// dangling link is loaded and reported as faulty or unreadable, and the end is requested. A
// directory there fails with "Cannot open file "<path>". Is a directory" and requests the end,
// since no save could ever replace it; nothing is written and the grid file stays.
// The list file is saved and loaded through listfile, so that it knows the file.
// REQUIRES: list holds the start locator alone and cells holds the built grid.
Status fill_border_list(const FilePaths& paths, BorderList& list, Grid& cells, MessageSink& sink,
                        ListFileSession& listfile);

}  // namespace hranovo
