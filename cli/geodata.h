// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "borders/area.h"
#include "cli/io.h"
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

// GeoJSON (.geojson, .json) and KML (.kml), the formats of geodata outputs, GeoJSON first.
QList<OutputFormat> geodata_formats();

// KML 2.2 with the same content: a Document named name, with a Folder "line" holding the
// Placemark of the LineString (red, as in the window) and a Folder "cells" holding one Placemark
// named by its locator with the Polygon for each cell, filled half transparent in the window's
// colours: money green, the border's last cell red. The properties are typed ExtendedData.
QByteArray to_kml(const BorderGeography& geography, GeoLayers layers, const QString& name);

// The outlines of an area, each a closed ring of grid corners counter-clockwise on the map, as
// one RFC 7946 Feature in a FeatureCollection: a Polygon for one ring, a MultiPolygon of one
// Polygon a ring for more (property "cells": the area's number of cells).
QByteArray area_to_geojson(const std::vector<std::vector<GridCorner>>& outlines, std::size_t cells);

// The same as KML 2.2: a Document named name with one Placemark, a Polygon or a MultiGeometry.
QByteArray area_to_kml(const std::vector<std::vector<GridCorner>>& outlines, std::size_t cells,
                       const QString& name);

}  // namespace hranovo::cli
