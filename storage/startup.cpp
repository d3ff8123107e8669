// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/startup.h"

#include <cerrno>

#include "platform/filekind.h"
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

Loaded fill_border_list(const FilePaths& paths, Grid& cells, ListFileSession& listfile) {
  const FileKind list_file = file_kind(paths.listfilename);
  if (list_file == FileKind::kDirectory) {
    // No border can ever be saved there: the same end as for a list file that cannot be read.
    Loaded refused;
    refused.usable = false;
    refused.error = file_error(FileAction::kOpen, paths.listfilename, EISDIR);
    return refused;
  }
  if (list_file != FileKind::kMissing) return listfile.load();
  if (file_kind(paths.gridfilename) == FileKind::kRegularFile)
    return loaddata(paths.gridfilename, cells, listfile);
  Loaded start;  // the start locator alone, which the new list file holds
  const SaveOutcome saved = listfile.save(start.list);
  if (!saved.ok()) {
    start.error = Status::Error(saved.text());
  } else if (!saved.text().empty()) {
    start.messages.push_back(saved.text());
  }
  return start;
}

}  // namespace hranovo
