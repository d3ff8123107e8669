// SPDX-License-Identifier: GPL-3.0-or-later
// What every build of hranovo-cli knows of GDAL's formats, with GDAL or without it.
#include "cli/ogr.h"

namespace hranovo::cli {

std::string missing_gdal(const std::string& what) {
  return what + " needs GDAL, which this build of hranovo-cli lacks";
}

const std::vector<OgrFormat>& ogr_formats() {
  static const std::vector<OgrFormat> formats{
      {"gpkg", "GPKG", "gpkg", "GeoPackage", false},
      {"shp", "ESRI Shapefile", "shp", "A Shapefile", true},
      {"fgb", "FlatGeobuf", "fgb", "A FlatGeobuf file", true},
  };
  return formats;
}

}  // namespace hranovo::cli
