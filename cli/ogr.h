// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "borders/region.h"
#include "cli/geodata/writers.h"
#include "platform/bitmap.h"
#include "platform/status.h"

// Geodata in the formats of GIS programs, read and written through GDAL's OGR. GDAL is a build
// option of hranovo-cli: a build without it has the same functions, which fail with an error
// that names the missing support (ogr_none.cpp).
namespace hranovo::cli {

// True iff this build reads and writes through GDAL.
bool have_gdal();

// The error of a build without GDAL for what needs it: "WHAT needs GDAL, which this build of
// hranovo-cli lacks".
inline std::string missing_gdal(const std::string& what) {
  return what + " needs GDAL, which this build of hranovo-cli lacks";
}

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

// Each chosen feature of a boundary file that holds a polygon, on its own: its polygons in lattice
// units from WGS 84, not united with the others, and the values of all of its fields.
struct BoundaryFeature {
  std::vector<PlanePolygon> polygons;
  std::vector<FieldValue> values;  // one for each field
};

struct BoundaryFeatures {
  std::vector<Field> fields;  // the layer's, typed as integers, reals or strings
  std::vector<BoundaryFeature> features;
  std::string name;  // the layer's
  bool without_crs = false;
  std::size_t made_valid = 0;  // the features that were not valid and were made so
  std::string unread_log;      // a SQLite write-ahead log beside the file, not read
};

// As read_boundary, but every feature on its own, each made valid by itself.
Status read_boundary_features(const BoundaryChoice& choice, BoundaryFeatures& features);

// Writes the layers as a dataset of writer's GDAL driver, in memory under options.file_name, so
// that the files that name each other (GML's .gml its .xsd) name them as they are written beside
// OUT; files gets OUT's file first, then its companions in a fixed order.
Status write_dataset(const Writer& writer, const std::vector<Layer>& layers,
                     const WriteOptions& options, std::vector<DatasetFile>& files);

// The CRS that given names as GDAL's SetFromUserInput takes it (EPSG:3035, a WKT, a PROJ string),
// or an error naming it.
Status crs_of(const std::string& given, Crs& crs);

// Every position of layers, in WGS 84, moved into crs and rounded to its decimals.
Status transform_layers(std::vector<Layer>& layers, const Crs& crs);

// The map as an RGB GeoTIFF whose pixels lie on WGS 84 longitude and latitude by geotransform
// (GDAL's: the north-west corner of pixel (0, 0) and the pixel's size).
Status encode_geotiff(const Bitmap& map, const std::array<double, 6>& geotransform,
                      std::string& bytes);

}  // namespace hranovo::cli
