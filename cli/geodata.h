// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "borders/area.h"
#include "cli/io.h"
#include "cli/ogr.h"
#include "platform/status.h"
#include "storage/borderlist.h"

namespace hranovo::cli {

// A border entry with its cell.
struct PlacedCell {
  std::string locator;  // the six characters that place it
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// A border on the Earth: its entries in list order, and each cell once, in the order of its
// first entry.
struct BorderGeography {
  std::vector<PlacedCell> entries;
  std::vector<PlacedCell> cells;
};

// Places every entry of list by its first six characters, as the program does; characters after
// the sixth are left out. An entry whose first six characters are no Maidenhead locator names no
// place: the error names the first such entry as "Line N: "ENTRY" is not a locator".
Status place_border(const BorderList& list, BorderGeography& geography);

// Which parts of a border an export holds. Each is a layer with the same scalar properties on
// every feature: the line has "locators" (the entries' locators joined by blanks), every cell
// "locator", "column" and "row".
struct GeoLayers {
  bool line = true;
  bool cells = true;
};

// RFC 7946 GeoJSON: a FeatureCollection of the LineString feature through the cells' centres in
// list order, then one Polygon feature for each cell. Positions are [longitude, latitude] in
// degrees rounded to 7 decimals; rings run counter-clockwise.
QByteArray to_geojson(const BorderGeography& geography, GeoLayers layers);

// The formats of geodata outputs, GeoJSON (.geojson, .json) first, then KML (.kml), CSV (.csv)
// and GDAL's (ogr_formats), whether or not this build has GDAL.
QList<OutputFormat> geodata_formats();

// What --format takes in this build, for the help.
QString geodata_format_names();

// The OGR format of that --format name, or nullptr for one of the formats written here.
const OgrFormat* ogr_format(const QString& name);

// Why format cannot hold the layers at out, for a usage error: a second layer, or a Shapefile's
// name without .shp.
std::optional<QString> ogr_output_problem(const OgrFormat& format, const Output& out,
                                          GeoLayers layers);

// Writes the layers as a dataset of format to out, each of its companion files beside OUT (its
// name with the companion's extension), every file by the rule of write_output.
Status write_ogr_output(const Output& out, const OgrFormat& format,
                        const std::vector<Layer>& layers);

// KML 2.2 with the same content: a Document named name, with a Folder "line" holding the
// Placemark of the LineString (red, as in the window) and a Folder "cells" holding one Placemark
// named by its locator with the Polygon for each cell, filled half transparent in the window's
// colours: money green, the border's last cell red. The properties are typed ExtendedData.
QByteArray to_kml(const BorderGeography& geography, GeoLayers layers, const QString& name);

// An area as polygons of grid corners: each an outer ring counter-clockwise on the map, then its
// holes, as cell_polygons gives them.
using AreaPolygons = std::vector<std::vector<std::vector<GridCorner>>>;

// An area as one RFC 7946 Feature in a FeatureCollection: a Polygon for one polygon, else a
// MultiPolygon (property "cells": the area's number of cells), positions rounded as in
// to_geojson.
QByteArray area_to_geojson(const AreaPolygons& polygons, std::size_t cells);

// The same as KML 2.2: a Document named name with one Placemark, a Polygon or a MultiGeometry.
QByteArray area_to_kml(const AreaPolygons& polygons, std::size_t cells, const QString& name);

// Cells as CSV (RFC 4180): the header "locator,column,row,longitude,latitude", then a line for
// each cell with its centre, rounded as in to_geojson.
QByteArray cells_to_csv(const std::vector<PlacedCell>& cells);

// The layers of an export for OGR: "line" (a LineString, field "locators") and "cells" (a
// Polygon each, fields "locator", "column" and "row"), positions as in to_geojson.
std::vector<Layer> border_layers(const BorderGeography& geography, GeoLayers layers);

// The layers of an area for OGR: "area" (layers.line: one MultiPolygon, field "cells") and
// "cells" (layers.cells), as border_layers has them.
std::vector<Layer> area_layers(const AreaPolygons& polygons, const std::vector<PlacedCell>& cells,
                               GeoLayers layers);

// Map cells with their locators.
std::vector<PlacedCell> placed_cells(const std::vector<Cell>& cells);

}  // namespace hranovo::cli
