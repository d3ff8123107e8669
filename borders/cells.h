// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "borders/borderdata.h"

namespace hranovo {

// A grid cell by column and row, as fx and fy give them.
struct Cell {
  std::int32_t column = 0;
  std::int32_t row = 0;
  friend auto operator<=>(Cell, Cell) = default;
};

// The radius of the sphere on which distances and areas are measured: the Earth's mean radius.
inline constexpr double kEarthRadiusKm = 6371.0088;

// The cell of the start locator, JN99JM.
inline constexpr Cell kStartCell{82, 60};

// The cell of a list entry, by fx and fy; off the map for an entry that names no grid cell.
Cell cell_of_entry(const std::string& entry);

// The grid's locator of a cell on the map.
// REQUIRES: 1 <= cell.column <= 144, 1 <= cell.row <= 120
std::string locator_of(Cell cell);

// The distance in cells at which two cells touch: 1 for a neighbour, edge or corner.
std::int64_t cell_distance(Cell a, Cell b);

// The cell that holds point. A point on a grid line belongs to the cell east or south of it,
// except on the map's east and south edges, which belong to the last column and row.
// REQUIRES: point lies on the map (0 <= x <= kMapWidthUnits, 0 <= y <= kMapHeightUnits)
Cell cell_of_point(LatticePoint point);

// A cell that a segment passes through, and the part of the segment inside it as the parameters
// (0 at from, 1 at to) where it comes in and goes out; equal for a cell it only touches.
struct CellVisit {
  Cell cell;
  double enter = 0;
  double leave = 0;
};

// The cells the segment from -> to passes through, in order: from's cell first and to's cell
// last, by cell_of_point. Where the segment crosses a grid corner it makes one diagonal step.
// Consecutive cells touch and differ; a segment of no length gives one cell.
// REQUIRES: both points lie on the map
std::vector<CellVisit> segment_visits(LatticePoint from, LatticePoint to);
std::vector<Cell> segment_cells(LatticePoint from, LatticePoint to);

}  // namespace hranovo
