// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/startup.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo {

// Joins the two file names to a directory and, at start-up, picks the one source of the border. A
// list file wins over a grid file, which is converted only when no list file stands. With neither,
// the list is saved and then read back through the same session.
FilePaths file_paths_in(const std::string& directory) {
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  return {prefix + std::string(kGridFileName), prefix + std::string(kListFileName)};
}

Status fill_border_list(const FilePaths& paths, BorderList& list, Grid& cells, MessageSink& sink,
                        ListFileSession& listfile) {
  if (directory_exists(paths.listfilename)) {
    // No border can ever be saved there: end at once, as for a list file that cannot be read.
    sink.RequestEnd();
    return Status::Error("Cannot open file \"" + path_text(paths.listfilename) + "\". " +
                         std::strerror(EISDIR));
  }
  // Taken once, before the save below: after a first save it is still false, and the missing grid
  // file leads to the load.
  const bool list_file_found = name_taken_by_non_directory(paths.listfilename);
  if (!list_file_found && !file_exists(paths.gridfilename)) {
    if (Status saved = listfile.save(list); !saved.ok()) return saved;
  }
  if (list_file_found || !file_exists(paths.gridfilename)) {
    return listfile.load(list, sink);
  }
  return loaddata(paths.gridfilename, list, cells, sink, listfile);
}

}  // namespace hranovo
