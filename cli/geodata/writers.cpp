// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/geodata/writers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cli/ogr.h"

namespace hranovo::cli {

// Holds the table of output formats and answers what callers ask of it: the row for a name,
// whether this build can write a row, and the list as text. Writing goes through a row's function
// pointer. Rows that name a GDAL driver share write_dataset and count as writable only when
// have_gdal() is true; the others need no GDAL. Lookups return pointers into one static table, so
// they stay valid and can be compared by address.
Crs wgs84_crs() {
  // As ESRI's WKT has it, which programs that read a .prj take.
  return {std::string(),
          "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
          "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]\n",
          7, true};
}

// A value that holds no int64_t passes, and so does a layer without features. One value such as
// 2147483648 makes the whole field too wide. Every feature must have a value at index field, as
// values[field] is not bounds-checked.
bool fits_32_bits(const Layer& layer, std::size_t field) {
  return std::all_of(layer.features.begin(), layer.features.end(), [field](const Feature& feature) {
    const auto* integer = std::get_if<std::int64_t>(&feature.values[field]);
    return integer == nullptr || (*integer >= INT32_MIN && *integer <= INT32_MAX);
  });
}

// The braces nest the position as the only point of the only ring of the only part, so it is read
// back as parts[0][0][0].
Feature point_feature(Position position, std::vector<FieldValue> values) {
  return {{{{position}}}, std::move(values), std::string(), 0};
}

const std::vector<Writer>& writers() {
  static const std::vector<Writer> table{
      // name, title, extensions, many layers, polygons, any CRS, GDAL's driver, write, named by
      // its extension, stale side files
      {"geojson", "GeoJSON", {"geojson", "json"}, true, true, false, "", write_geojson},
      {"kml", "KML", {"kml"}, true, true, false, "", write_kml},
      {"csv", "CSV", {"csv"}, false, false, true, "", write_csv},
      {"gpkg", "GeoPackage", {"gpkg"}, true, true, true, "GPKG", write_dataset},
      {"shp",
       "A Shapefile",
       {"shp"},
       false,
       true,
       true,
       "ESRI Shapefile",
       write_dataset,
       true,
       {"qix", "sbn", "sbx", "shp.xml"}},
      {"fgb", "A FlatGeobuf file", {"fgb"}, false, true, true, "FlatGeobuf", write_dataset},
      {"gml", "GML", {"gml"}, true, true, true, "GML", write_dataset},
  };
  return table;
}

const Writer* writer_named(std::string_view name) {
  const auto same = [name](const std::string& candidate) {
    // The sizes are compared first because std::equal gets no end for name and would read past it.
    return candidate.size() == name.size() &&
           std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
             // tolower is undefined for a negative char, hence the casts.
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const Writer& writer : writers())
    if (same(writer.name)) return &writer;
  return nullptr;
}

bool can_write(const Writer& writer) { return writer.driver.empty() || have_gdal(); }

std::string writer_list(bool every_one) {
  std::string list;
  for (const Writer& writer : writers()) {
    if (!every_one && !can_write(writer)) continue;
    if (!list.empty()) list += ", ";
    list += writer.name + " (";
    for (std::size_t i = 0; i < writer.extensions.size(); ++i)
      list += (i == 0 ? "." : ", .") + writer.extensions[i];
    list += ')';
  }
  return list;
}

}  // namespace hranovo::cli
