// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "grid/grid.h"
#include "storage/borderlist.h"

namespace hranovo {

// The grid cell under a pointer position.
struct PointerCell {
  std::int32_t column = 0;  // at most 144; below 1 left of the map
  std::int32_t row = 0;     // at most 120; below 1 above the map
};

// The cell under the pointer at (x, y) relative to the map's top-left corner: each cell owns the
// grid-line pixels on its left and top. Column and row are clamped to 144 and 120 from above
// only. Exact for every int x, y.
// REQUIRES: cellsize >= 1
PointerCell pointer_cell(int x, int y, int cellsize);

// True iff (column, row) lies on the grid: column 1 to 144, row 1 to 120.
bool is_grid_cell(std::int32_t column, std::int32_t row);

// True iff the cell at (column, row) touches the last entry of borderlist. False for a
// position off the grid.
// REQUIRES: borderlist is not empty
bool testik(const Grid& cells, const BorderList& borderlist, std::int32_t column, std::int32_t row);

// The status line for the pointer at (curx, cury), UTF-8:
// "(" last ")   > " locator " <    (" count+1 ")  " and ":-)" when touching. For a position off
// the grid, the locator is left out and ":-)" too.
// REQUIRES: borderlist is not empty
std::string status_line(const Grid& cells, const BorderList& borderlist, std::int32_t curx,
                        std::int32_t cury);

// A click on the pointer cell: takes the last entry back when it is that cell's locator (but never
// the only entry), otherwise appends the cell when it touches the last entry. Off the grid it
// changes nothing.
// REQUIRES: borderlist is not empty
void click_cell(const Grid& cells, BorderList& borderlist, std::int32_t curx, std::int32_t cury);

// True iff a click that leaves borderlist as it is must write the list file.
inline bool save_due_after_click(const BorderList& borderlist) {
  return borderlist.size() % 5 == 0;
}

}  // namespace hranovo
