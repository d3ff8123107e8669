// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/cells.h"

#include <algorithm>
#include <cstdlib>

#include "grid/grid.h"

namespace hranovo {

namespace {

// Turns locators, lattice points and segments into grid cells. The grid is built on the first call
// that needs a locator and then shared. Points are divided down to 0-based strip indices, which
// clamped_cell makes 1-based and holds inside the map's last column and row. A segment is walked
// from one grid line to the next in whole numbers, and add_visit joins neighbouring visits to the
// same cell, so the walk may add its first and last cell without checking for repeats.
const Grid& locator_grid() {
  static const Grid cells = [] {
    Grid grid;
    build_grid(grid);
    return grid;
  }();
  return cells;
}

// Rounds down where C++ division rounds towards zero: -1 over 3000 gives -1, not 0. unit must be
// positive.
std::int64_t floor_div(std::int64_t value, std::int64_t unit) {
  return value >= 0 ? value / unit : -((-value + unit - 1) / unit);
}

// The 0-based lattice index of the strip that a walk leaving position in the direction of step
// is in first: a position on a line belongs to the strip east (south) of it, unless the walk
// heads west (north) from it.
std::int64_t first_strip(std::int64_t position, std::int64_t step, std::int64_t unit) {
  // For x = 3000 the strip is 1. A walk to the west is in strip 0 from its first step, so it gets
  // 0.
  const std::int64_t strip = floor_div(position, unit);
  return step < 0 && position == strip * unit ? strip - 1 : strip;
}

int sign(std::int64_t value) { return (value > 0) - (value < 0); }

// A point at x = 432000 has index 144, which would be column 145; the limit puts it in column 144.
// There is no lower limit, so the indices must not be negative.
Cell clamped_cell(std::int64_t column_index, std::int64_t row_index) {
  return {static_cast<std::int32_t>(std::min<std::int64_t>(column_index + 1, kColumns)),
          static_cast<std::int32_t>(std::min<std::int64_t>(row_index + 1, kRows))};
}

// A repeated cell keeps its first enter and takes the new leave, so one visit covers both parts.
void add_visit(std::vector<CellVisit>& visits, Cell cell, double enter, double leave) {
  if (!visits.empty() && visits.back().cell == cell) {
    visits.back().leave = leave;
    return;
  }
  visits.push_back({cell, enter, leave});
}

}  // namespace

Cell cell_of_entry(const std::string& entry) { return {fx(entry), fy(entry)}; }

std::string locator_of(Cell cell) { return locator_grid()(cell.column, cell.row).loc.str(); }

// The larger of the two differences counts, so a diagonal neighbour is at distance 1 and a cell is
// at distance 0 from itself.
std::int64_t cell_distance(Cell a, Cell b) {
  return std::max(std::llabs(std::int64_t{a.column} - b.column),
                  std::llabs(std::int64_t{a.row} - b.row));
}

Cell cell_of_point(LatticePoint point) {
  return clamped_cell(floor_div(point.x, kUnitsPerColumn), floor_div(point.y, kUnitsPerRow));
}

std::vector<CellVisit> segment_visits(LatticePoint from, LatticePoint to) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const int step_x = sign(dx);
  const int step_y = sign(dy);
  std::int64_t column = first_strip(from.x, dx, kUnitsPerColumn);
  std::int64_t row = first_strip(from.y, dy, kUnitsPerRow);
  // The next grid lines the walk crosses, and their distances from `from` along each axis.
  std::int64_t line_x = (column + (step_x > 0)) * kUnitsPerColumn;
  std::int64_t line_y = (row + (step_y > 0)) * kUnitsPerRow;

  std::vector<CellVisit> visits;
  // When the walk leaves a grid line to the west or north, the cell of from differs from the first
  // cell walked and stays as a visit from 0 to 0. Otherwise it merges with the next one.
  add_visit(visits, cell_of_point(from), 0, 0);
  double enter = 0;
  Cell current = clamped_cell(column, row);
  while (true) {
    // The comparison is strict, so a line on which the segment ends is not crossed. On an axis
    // without movement both sides are false, which also keeps the divisions below from dividing by
    // zero.
    const bool cross_x = step_x > 0 ? line_x < to.x : step_x < 0 && line_x > to.x;
    const bool cross_y = step_y > 0 ? line_y < to.y : step_y < 0 && line_y > to.y;
    if (!cross_x && !cross_y) break;
    // Compare the crossings' parameters |line - from| / |d| exactly, without division.
    const std::int64_t along_x = std::llabs(line_x - from.x) * std::llabs(dy);
    // The products reach about 432000 * 180000, or 7.8e10, which needs 64 bits.
    const std::int64_t along_y = std::llabs(line_y - from.y) * std::llabs(dx);
    const bool take_x = cross_x && (!cross_y || along_x <= along_y);
    // On a tie both flags are set and column and row move together, which makes the diagonal step
    // through a corner. The exact comparison matters here: a rounded one could slip in a cell
    // beside the corner.
    const bool take_y = cross_y && (!cross_x || along_y <= along_x);
    const double at = take_x ? static_cast<double>(std::llabs(line_x - from.x)) / std::llabs(dx)
                             : static_cast<double>(std::llabs(line_y - from.y)) / std::llabs(dy);
    add_visit(visits, current, enter, at);
    enter = at;
    if (take_x) {
      column += step_x;
      line_x += step_x * kUnitsPerColumn;
    }
    if (take_y) {
      row += step_y;
      line_y += step_y * kUnitsPerRow;
    }
    current = clamped_cell(column, row);
  }
  add_visit(visits, current, enter, 1);
  // A segment from 1500,750 to 3000,750 stays in cell (1,1) up to parameter 1, and then this adds
  // (2,1) as a visit from 1 to 1.
  add_visit(visits, cell_of_point(to), 1, 1);
  return visits;
}

std::vector<Cell> segment_cells(LatticePoint from, LatticePoint to) {
  std::vector<Cell> cells;
  for (const CellVisit& visit : segment_visits(from, to)) cells.push_back(visit.cell);
  return cells;
}

}  // namespace hranovo
