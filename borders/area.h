// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "borders/cells.h"
#include "storage/borderlist.h"

namespace hranovo {

// True iff the border is closed: it has an entry and its last entry is its first cell or
// touches it.
bool is_closed(const BorderList& list);

// The map's cells on and inside a closed border, in column-then-row order: every cell that is
// not reachable from outside the map by edge steps through cells off the border. nullopt for a
// border that is not closed. Entries off the map close nothing.
std::optional<std::vector<Cell>> border_area(const BorderList& list);

// A point where grid lines cross: column line 0 (12° E) to 144, row line 0 (52° N) to 120.
struct GridCorner {
  int column_line = 0;
  int row_line = 0;
  friend bool operator==(GridCorner, GridCorner) = default;
};

// The outlines of a set of map cells, one closed ring for each piece whose cells join by edges
// and for each hole in a piece,
// with the cells on its left, corners where the outline turns only, the first corner repeated at
// the end: counter-clockwise on the map round a piece, clockwise round a hole in it. Cells that
// touch only at a corner stay apart. The area of a border has no holes; a region's may.
std::vector<std::vector<GridCorner>> cell_outlines(const std::vector<Cell>& cells);

// The outlines as polygons: each outer ring followed by the holes that lie in it.
std::vector<std::vector<std::vector<GridCorner>>> cell_polygons(const std::vector<Cell>& cells);

}  // namespace hranovo
