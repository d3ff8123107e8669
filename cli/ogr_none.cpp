// SPDX-License-Identifier: GPL-3.0-or-later
// The build of hranovo-cli without GDAL: every format of GDAL is known by name, so that asking
// for one gives an error that says what is missing.
#include "cli/ogr.h"

namespace hranovo::cli {

bool have_gdal() { return false; }

Status read_boundary(const BoundaryChoice&, Boundary& boundary) {
  boundary = {};
  return Status::Error(missing_gdal("--boundary"));
}

Status write_dataset(const OgrFormat& format, const std::vector<Layer>&,
                     std::vector<DatasetFile>& files) {
  files.clear();
  return Status::Error(missing_gdal(format.title));
}

}  // namespace hranovo::cli
