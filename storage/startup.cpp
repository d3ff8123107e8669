// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/startup.h"

#include <cerrno>

#include "platform/filekind.h"
#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo {

FilePaths file_paths_in(const std::string& directory) {
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  return {prefix + std::string(kGridFileName), prefix + std::string(kListFileName)};
}

Status fill_border_list(const FilePaths& paths, BorderList& list, Grid& cells, MessageSink& sink,
                        ListFileSession& listfile) {
  const FileKind list_file = file_kind(paths.listfilename);
  if (list_file == FileKind::kDirectory) {
    // No border can ever be saved there: end at once, as for a list file that cannot be read.
    sink.RequestEnd();
    return file_error(FileAction::kOpen, paths.listfilename, EISDIR);
  }
  const bool list_file_found = list_file != FileKind::kMissing;
  const bool grid_file_found = file_kind(paths.gridfilename) == FileKind::kRegularFile;
  if (!list_file_found && !grid_file_found) {
    const SaveOutcome saved = listfile.save(list);
    if (!saved.ok()) return Status::Error(saved.text());
    if (!saved.text().empty()) sink.ShowMessage(saved.text());
  }
  if (list_file_found || !grid_file_found) {
    return listfile.load(list, sink);
  }
  return loaddata(paths.gridfilename, list, cells, sink, listfile);
}

}  // namespace hranovo
