// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/startup.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo {

FilePaths file_paths_in(const std::string& directory) {
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  return {prefix + std::string(kGridFileName), prefix + std::string(kListFileName)};
}

Loaded fill_border_list(const FilePaths& paths, Grid& cells, ListFileSession& listfile) {
  if (directory_exists(paths.listfilename)) {
    // No border can ever be saved there: the same end as for a list file that cannot be read.
    Loaded refused;
    refused.usable = false;
    refused.error = Status::Error("Cannot open file \"" + path_text(paths.listfilename) + "\". " +
                                  std::strerror(EISDIR));
    return refused;
  }
  if (name_taken_by_non_directory(paths.listfilename)) return listfile.load();
  if (file_exists(paths.gridfilename)) return loaddata(paths.gridfilename, cells, listfile);
  Loaded start;  // the start locator alone, which the new list file holds
  start.error = listfile.save(start.list);
  return start;
}

}  // namespace hranovo
