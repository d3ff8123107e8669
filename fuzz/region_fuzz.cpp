// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads any bytes as polygons in the map's lattice units, as a boundary file gives them, and
// checks what the region code promises: the clip keeps every ring on the map, each rule's cells
// are map cells in order, centre and half lie within any, and traces of the region's rings are
// chains that touch.
//
// Layout: each 16 bytes are a point (two doubles, any value, NaN and infinities included); a
// point whose x is exactly -0.0 starts a new ring, one whose y is -0.0 too a new polygon.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "borders/region.h"
#include "borders/trace.h"
#include "fuzz/checks.h"
#include "grid/grid.h"

using hranovo::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hranovo;
  std::vector<PlanePolygon> polygons(1, PlanePolygon(1));
  for (std::size_t at = 0; at + 16 <= size && at < 16 * 4096; at += 16) {
    PlanePoint point;
    std::memcpy(&point.x, data + at, 8);
    std::memcpy(&point.y, data + at + 8, 8);
    if (point.x == 0 && std::signbit(point.x)) {
      if (point.y == 0 && std::signbit(point.y))
        polygons.emplace_back(1);
      else
        polygons.back().emplace_back();
      continue;
    }
    polygons.back().back().push_back(point);
  }

  const Region region = region_of_polygons(polygons);
  for (const BorderRing& ring : region.rings) {
    require(ring.points.size() >= 3, "a kept ring has three points");
    require(ring.points.size() == ring.along_edge.size(), "a mark for every segment");
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
      const LatticePoint p = ring.points[i];
      require(p.x >= 0 && p.x <= kMapWidthUnits && p.y >= 0 && p.y <= kMapHeightUnits,
              "every point lies on the map");
      require(p != ring.points[(i + 1) % ring.points.size()], "no segment without length");
    }
  }

  RegionCells by_rule[3];
  const CellRule rules[] = {CellRule::kAny, CellRule::kCentre, CellRule::kHalf};
  for (int i = 0; i < 3; ++i) {
    by_rule[i] = region_cells(region, rules[i]);
    const std::vector<Cell>& cells = by_rule[i].cells;
    require(std::is_sorted(cells.begin(), cells.end()) &&
                std::adjacent_find(cells.begin(), cells.end()) == cells.end(),
            "cells in column-then-row order, each once");
    for (const Cell cell : cells)
      require(cell.column >= 1 && cell.column <= kColumns && cell.row >= 1 && cell.row <= kRows,
              "cells of the map");
    require(std::isfinite(by_rule[i].region_km2) && std::isfinite(by_rule[i].cells_km2),
            "finite areas");
  }
  for (const int i : {1, 2})
    require(std::includes(by_rule[0].cells.begin(), by_rule[0].cells.end(),
                          by_rule[i].cells.begin(), by_rule[i].cells.end()),
            "centre and half lie within any");

  const Country country = country_of_region(region, "ZZ", "fuzzed");
  if (!country.rings.empty()) {
    const std::vector<TracedCell> trace = trace_country(country, {});
    for (std::size_t i = 1; i < trace.size(); ++i)
      require(cell_distance(trace[i - 1].cell, trace[i].cell) <= 1, "a trace's cells touch");
  }
  return 0;
}
