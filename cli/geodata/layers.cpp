// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/geodata/layers.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "borders/area.h"
#include "borders/region.h"
#include "grid/geo.h"
#include "grid/grid.h"
#include "platform/text.h"

namespace hranovo::cli {

namespace {

// Builds the writers' layers from grid cells. A border's entries pass through place_border into a
// BorderGeography, which border_layers turns into a line and cells; an area's cells go straight to
// area_layers, which merges them into outlines and also lists them singly. Every position, centre
// or corner, passes through the same rounding, so equal input gives equal coordinates. The cell
// form steers both builders: as centres, the shape's layer is left out and each cell is a point.
double rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

Position position_of(double longitude, double latitude) {
  return {rounded(longitude), rounded(latitude)};
}

Position centre_of(std::int32_t column, std::int32_t row) {
  const GeoPoint centre = cell_centre(column, row);
  return position_of(centre.longitude, centre.latitude);
}

// The place of a grid corner, on the same edges as the cells' polygons.
Position corner_position(const GridCorner& corner) {
  const GeoBox west_of = cell_box(std::max(corner.column_line, 1), 1);
  const GeoBox north_of = cell_box(1, std::max(corner.row_line, 1));
  return position_of(corner.column_line == 0 ? west_of.west : west_of.east,
                     corner.row_line == 0 ? north_of.north : north_of.south);
}

// KML colours are aabbggrr; half transparent is alpha 80.
const Style kLineStyle{"line", "ff0000ff", 2, ""};
// The fill reads as alpha 80, blue c0, green dc and red c0.
const Style kCellStyle{"cell", "ff000000", 1, "80c0dcc0"};           // money green
const Style kLastCellStyle{"last-cell", "ff000000", 1, "800000ff"};  // red

// Locators are held in code page 1250, while the layers' strings must be UTF-8.
std::string utf8_of(const std::string& locator) { return cp1250_to_utf8(locator); }

}  // namespace

Status place_border(const BorderList& list, BorderGeography& geography) {
  // Clears what an earlier call left. A bad entry clears it again, so the caller never gets half a
  // border along with an error.
  geography = {};
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& entry = list[i];
    // An entry shorter than six characters comes out whole, without an exception, and is left to
    // the check below.
    const std::string locator = entry.substr(0, 6);
    if (!is_maidenhead_locator(locator)) {
      geography = {};
      return Status::Error("Line " + std::to_string(i + 1) + ": \"" + shown_line(entry) +
                           "\" is not a locator");
    }
    PlacedCell cell{locator, fx(locator), fy(locator)};
    // emplace reports true only for a cell not met before. Entries in the cells A, B, A leave
    // three entries but two cells, A and B. The copy into cells must come before the move in the
    // next line.
    if (seen.emplace(cell.column, cell.row).second) geography.cells.push_back(cell);
    geography.entries.push_back(std::move(cell));
  }
  return Status::Ok();
}

std::vector<PlacedCell> placed_cells(const std::vector<Cell>& cells) {
  std::vector<PlacedCell> placed;
  placed.reserve(cells.size());
  for (const Cell cell : cells) placed.push_back({locator_of(cell), cell.column, cell.row});
  return placed;
}

Parts cell_parts(std::int32_t column, std::int32_t row, CellForm form) {
  // One part with one ring of one position, the nesting that kPoint expects.
  if (form == CellForm::kCentres) return {{{centre_of(column, row)}}};
  // Counter-clockwise from the south-west, closed by the south-west again.
  const GeoBox box = cell_box(column, row);
  // Five positions for four corners. The first and the last are computed from the same two edges,
  // so the ring closes exactly.
  return {{{position_of(box.west, box.south), position_of(box.east, box.south),
            position_of(box.east, box.north), position_of(box.west, box.north),
            position_of(box.west, box.south)}}};
}

Layer cells_layer(const std::vector<PlacedCell>& cells, CellForm form) {
  Layer layer{"cells",
              form == CellForm::kCentres ? GeometryKind::kPoint : GeometryKind::kPolygon,
              {{"locator", FieldType::kString},
               {"column", FieldType::kInteger},
               {"row", FieldType::kInteger}},
              {},
              {}};
  layer.features.reserve(cells.size());
  for (const PlacedCell& cell : cells)
    layer.features.push_back(
        {cell_parts(cell.column, cell.row, form),
         {utf8_of(cell.locator), std::int64_t{cell.column}, std::int64_t{cell.row}},
         utf8_of(cell.locator),
         0});
  return layer;
}

std::vector<Layer> border_layers(const BorderGeography& geography, LayerChoice choice,
                                 CellForm form) {
  std::vector<Layer> layers;
  // Centres are for formats that hold points only, so the line is left out even when it was
  // chosen.
  if (choice.shape && form == CellForm::kPolygons) {
    Layer line{
        "line", GeometryKind::kLineString, {{"locators", FieldType::kString}}, {}, {kLineStyle}};
    // A border without entries has no line: a LineString needs two positions.
    if (!geography.entries.empty()) {
      Ring through;
      std::string locators;
      for (const PlacedCell& entry : geography.entries) {
        through.push_back(centre_of(entry.column, entry.row));
        locators += (locators.empty() ? "" : " ") + utf8_of(entry.locator);
      }
      if (through.size() == 1) through.push_back(through.front());
      line.features.push_back({{{through}}, {locators}, "border", 0});
    }
    layers.push_back(std::move(line));
  }
  if (choice.cells) {
    Layer cells = cells_layer(geography.cells, form);
    // The order matters: the features refer to these by index, 0 for the ordinary cell and 1 for
    // the last.
    cells.styles = {kCellStyle, kLastCellStyle};
    // The window paints the last entry's cell red, over any earlier green of the same cell.
    for (std::size_t i = 0; i < geography.cells.size(); ++i) {
      const PlacedCell& cell = geography.cells[i];
      // back() is reached only when there is a cell, and place_border adds an entry with every
      // cell. With entries in A, B, A the last is A, so the first feature turns red although its
      // cell was met first.
      const PlacedCell& last = geography.entries.back();
      cells.features[i].style = cell.column == last.column && cell.row == last.row ? 1 : 0;
    }
    layers.push_back(std::move(cells));
  }
  return layers;
}

std::vector<Layer> area_layers(const AreaFields& fields, const std::vector<AreaPart>& parts,
                               LayerChoice choice, CellForm form) {
  std::vector<Layer> layers;
  if (choice.shape && form == CellForm::kPolygons) {
    Layer area{"area", GeometryKind::kMultiPolygon, fields.area, {}, {}};
    area.fields.push_back({"cells", FieldType::kInteger});
    area.fields.push_back({"km2", FieldType::kReal});
    for (const AreaPart& part : parts) {
      Feature feature{{}, part.values, "area", 0};
      double km2 = 0;
      // The cells' areas are summed unrounded and only the total is rounded: 12.34567 becomes
      // 12.346.
      for (const Cell cell : part.cells) km2 += cell_area_km2(cell);
      feature.values.push_back(std::int64_t(part.cells.size()));
      feature.values.push_back(std::round(km2 * 1000) / 1000);  // to a thousandth of a km²
      // Rings and corners keep the order in which cell_polygons gives them; this loop neither
      // turns nor closes a ring.
      for (const auto& rings : cell_polygons(part.cells)) {
        Polygon polygon;
        for (const std::vector<GridCorner>& outline : rings) {
          Ring ring;
          for (const GridCorner& corner : outline) ring.push_back(corner_position(corner));
          polygon.push_back(std::move(ring));
        }
        feature.parts.push_back(std::move(polygon));
      }
      // A part without any polygon leaves no feature in this layer.
      if (!feature.parts.empty()) area.features.push_back(std::move(feature));
    }
    layers.push_back(std::move(area));
  }
  if (choice.cells) {
    Layer cells{"cells",
                form == CellForm::kCentres ? GeometryKind::kPoint : GeometryKind::kPolygon,
                fields.cells,
                {},
                {}};
    // An empty call to cells_layer lends its field list, so the names and order of the three cell
    // fields are set in one place.
    for (const Field& field : cells_layer({}, form).fields) cells.fields.push_back(field);
    for (const AreaPart& part : parts) {
      for (const PlacedCell& cell : placed_cells(part.cells)) {
        Feature feature{cell_parts(cell.column, cell.row, form), part.values, utf8_of(cell.locator),
                        0};
        feature.values.insert(
            feature.values.end(),
            {utf8_of(cell.locator), std::int64_t{cell.column}, std::int64_t{cell.row}});
        cells.features.push_back(std::move(feature));
      }
    }
    layers.push_back(std::move(cells));
  }
  return layers;
}

}  // namespace hranovo::cli
