// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "borders/cells.h"
#include "cli/geodata/layer.h"
#include "platform/status.h"
#include "storage/borderlist.h"

// The layers that the commands write: a border's line and cells, an area's polygons and cells.
// Positions are WGS 84 longitude and latitude in degrees, rounded to 7 decimals (about a
// centimetre: the cells' corners and centres are multiples of 1/48 degree, which no shorter form
// spells out); rings run counter-clockwise.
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

// Map cells with their locators.
std::vector<PlacedCell> placed_cells(const std::vector<Cell>& cells);

// Which layers a command writes: its shape (a border's line, an area's polygons) and its cells.
struct LayerChoice {
  bool shape = true;
  bool cells = true;
};

// The form of the cells: polygons with their exact corners, or their centres for a format of
// points.
enum class CellForm { kPolygons, kCentres };

// "cells": every cell once, with "locator", "column" and "row".
Layer cells_layer(const std::vector<PlacedCell>& cells, CellForm form);

// A border's layers: "line" (a LineString through the cells' centres in list order, field
// "locators": the locators joined by blanks; a border of one entry starts and ends at its centre;
// none as centres) and "cells", the last entry's cell styled red as the window paints it.
std::vector<Layer> border_layers(const BorderGeography& geography, LayerChoice choice,
                                 CellForm form);

// One part of an area, such as a feature of a boundary file: its cells, the values of the area
// layer's fields and of the cells layer's.
struct AreaPart {
  std::vector<Cell> cells;
  std::vector<FieldValue> values;
  std::vector<FieldValue> cell_values;
};

// The fields that an area's parts carry before the area's own.
struct AreaFields {
  std::vector<Field> area;   // on each part's polygon
  std::vector<Field> cells;  // on each of its cells
};

// An area's layers: "area", one MultiPolygon of the cells' outlines for each part with the area
// fields, then "cells" (their number) and "km2" (their area on the sphere); none as centres. And
// "cells", a feature for every cell of every part (a cell of two parts twice) with the cell
// fields before "locator", "column" and "row".
std::vector<Layer> area_layers(const AreaFields& fields, const std::vector<AreaPart>& parts,
                               LayerChoice choice, CellForm form);

// A cell's polygon or its centre, as cells_layer gives it.
Parts cell_parts(std::int32_t column, std::int32_t row, CellForm form);

}  // namespace hranovo::cli
