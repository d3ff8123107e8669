// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/geodata/layer.h"
#include "platform/status.h"

// The formats that hranovo-cli writes geodata in, as one table: each row says what the format is
// and holds its writer. The help's list of formats, --format's choices and the README's list all
// come from this table.
namespace hranovo::cli {

// A file of a written dataset: OUT itself (an empty suffix), or one beside it, named as OUT with
// its extension replaced by the suffix ("shx", "xsd", "csvt").
struct DatasetFile {
  std::string suffix;
  std::string bytes;
};

// The coordinate reference system that positions are written in.
struct Crs {
  std::string given;       // as the user gave it (for GDAL's SetFromUserInput); empty: WGS 84
  std::string prj;         // its WKT as a .prj beside a file holds it
  int decimals = 7;        // of a coordinate, to its unit's millimetre (1e-7 degree is about 1 cm)
  bool geographic = true;  // longitude and latitude, else easting and northing
};

// WGS 84 longitude and latitude, the default.
Crs wgs84_crs();

struct WriteOptions {
  std::string file_name = "out";  // OUT's own name, without its folder
  std::string document;           // the dataset's name, where a format names it (KML's Document)
  Crs crs = wgs84_crs();
};

struct Writer;
using WriteFunction = Status (*)(const Writer& writer, const std::vector<Layer>& layers,
                                 const WriteOptions& options, std::vector<DatasetFile>& files);

struct Writer {
  std::string name;                     // as --format names it
  std::string title;                    // for people, as a sentence begins: "A Shapefile"
  std::vector<std::string> extensions;  // of OUT's name that ask for it, lower case, no dot
  bool many_layers = true;              // false: it holds one layer, which OUT is named after
  bool polygons = true;                 // false: it holds points only
  bool any_crs = true;                  // false: WGS 84 only, by the format's own standard
  std::string driver;                   // GDAL's driver that writes it; empty: written here
  WriteFunction write = nullptr;        // the dataset's files, OUT's first
  // Its companions are named after OUT, whose name must then end in the extension.
  bool named_by_extension = false;
  // The suffixes of side files that other programs keep beside an old dataset (spatial
  // indexes, metadata) and that describe its old content: they go when it is replaced.
  std::vector<std::string> stale = {};
};

// Every format, in the order that the help lists them and that a name without an extension
// takes the first of.
const std::vector<Writer>& writers();

// The writer that --format names (case-insensitive), or nullptr.
const Writer* writer_named(std::string_view name);

// "geojson (.geojson, .json), kml (.kml), ...": the formats as the help lists them; those that
// need GDAL only in a build with it, unless every one is asked for.
std::string writer_list(bool every_one = false);

// True iff this build can write with writer.
bool can_write(const Writer& writer);

// text as a field of CSV (RFC 4180): quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text);

// The writers written here (writers.cpp names them in the table).
Status write_geojson(const Writer&, const std::vector<Layer>&, const WriteOptions&,
                     std::vector<DatasetFile>&);
Status write_kml(const Writer&, const std::vector<Layer>&, const WriteOptions&,
                 std::vector<DatasetFile>&);
Status write_csv(const Writer&, const std::vector<Layer>&, const WriteOptions&,
                 std::vector<DatasetFile>&);

}  // namespace hranovo::cli
