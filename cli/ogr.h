// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "borders/region.h"
#include "platform/status.h"

// Geodata in the formats of GIS programs, read and written through GDAL's OGR. GDAL is a build
// option of hranovo-cli: a build without it has the same functions, which fail with an error
// that names the missing support (ogr_none.cpp).
namespace hranovo::cli {

// True iff this build reads and writes through GDAL.
bool have_gdal();

// The error of a build without GDAL for what needs it: "WHAT needs GDAL, which this build of
// hranovo-cli lacks".
std::string missing_gdal(const std::string& what);

// The polygons that a boundary file's features give.
struct BoundaryChoice {
  std::string path;                 // as the file system takes it; "-" for standard input
  std::string layer;                // empty: the first layer
  std::string where;                // an OGR attribute filter; empty: every feature
  std::optional<std::int64_t> fid;  // one feature by its id
};

struct Boundary {
  std::vector<PlanePolygon> polygons;  // united, in lattice units from WGS 84
  std::string name;                    // the layer's name
  bool without_crs = false;            // the file declares no CRS: taken as WGS 84
  std::size_t features = 0;            // the chosen features that hold a polygon
  std::size_t made_valid = 0;          // of them, those that were not valid and were made so
  std::string unread_log;              // a SQLite write-ahead log beside the file, not read
};

// Reads the chosen features of a vector file, or of standard input for "-", without ever writing
// to it; keeps their Polygons and MultiPolygons, transforms them to WGS 84 longitude and
// latitude, makes each valid by GEOS's rules (the structure method, which keeps every part and
// hole that has an area) and unites them when there are several. An error (one line) for a file
// that is not there or that GDAL cannot open, an unknown layer, a bad filter or feature id, no
// polygon among the chosen features, or a point that is not a finite place near the map (which
// names its feature).
Status read_boundary(const BoundaryChoice& choice, Boundary& boundary);

// A place in degrees, as it is written.
struct Position {
  double longitude = 0;
  double latitude = 0;
};

// A layer of features to write, every feature with the same fields.
enum class GeometryType { kLineString, kPolygon, kMultiPolygon };
struct Field {
  std::string name;
  bool integer = false;  // else a string
};
using FieldValue = std::variant<std::string, std::int64_t>;  // strings in UTF-8
struct Feature {
  // A LineString: one part of one ring; a Polygon: one part, its rings; a MultiPolygon: parts.
  std::vector<std::vector<std::vector<Position>>> parts;
  std::vector<FieldValue> values;  // one for each field
};
struct Layer {
  std::string name;
  GeometryType type = GeometryType::kPolygon;
  std::vector<Field> fields;
  std::vector<Feature> features;
};

// An OGR format that outputs are written in.
struct OgrFormat {
  std::string name;        // as --format names it
  std::string driver;      // GDAL's driver
  std::string extension;   // of the output's name, lower case
  std::string title;       // for people: "GeoPackage"
  bool one_layer = false;  // holds one layer only
};

// GeoPackage, Shapefile and FlatGeobuf.
const std::vector<OgrFormat>& ogr_formats();

// A file that an OGR dataset consists of: OUT itself (empty extension) or one beside it, named
// as OUT with its extension replaced by this one.
struct DatasetFile {
  std::string extension;
  std::string bytes;
};

// The layers as a dataset of format in WGS 84, written in memory; files gets the dataset's files.
Status write_dataset(const OgrFormat& format, const std::vector<Layer>& layers,
                     std::vector<DatasetFile>& files);

}  // namespace hranovo::cli
