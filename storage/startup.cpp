#include "storage/startup.h"

#include "platform/files.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo {

FilePaths file_paths_in(const std::string& directory) {
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  return {prefix + std::string(kGridFileName), prefix + std::string(kListFileName)};
}

Status fill_border_list(const FilePaths& paths, BorderList& list, Grid& cells, MessageSink& sink) {
  if (!file_exists(paths.gridfilename) && !file_exists(paths.listfilename)) {
    if (Status status = savedata(list, paths.listfilename); !status.ok()) return status;
  }
  if (file_exists(paths.listfilename)) return loaddata2(list, paths.listfilename, sink);
  return loaddata(paths.gridfilename, paths.listfilename, list, cells, sink);
}

}  // namespace hranovo
