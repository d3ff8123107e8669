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

Status read_boundary_features(const BoundaryChoice&, BoundaryFeatures& features) {
  features = {};
  return Status::Error(missing_gdal("--boundary"));
}

Status write_dataset(const Writer& writer, const std::vector<Layer>&, const WriteOptions&,
                     std::vector<DatasetFile>& files) {
  files.clear();
  return Status::Error(missing_gdal(writer.title));
}

Status crs_of(const std::string&, Crs& crs) {
  crs = wgs84_crs();
  return Status::Error(missing_gdal("--crs"));
}

Status transform_layers(std::vector<Layer>&, const Crs& crs) {
  if (crs.given.empty()) return Status::Ok();
  return Status::Error(missing_gdal("--crs"));
}

Status encode_geotiff(const Bitmap&, const std::array<double, 6>&, std::string& bytes) {
  bytes.clear();
  return Status::Error(missing_gdal("GeoTIFF"));
}

}  // namespace hranovo::cli
