// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A change of the border as every edit makes it, at its end: the first `keep` entries stay, and
// `added` follows them in place of the rest.
struct BorderEdit {
  std::size_t keep = 0;
  BorderList added;
};

// Makes edit on borderlist.
// REQUIRES: edit.keep <= borderlist.size(), and the result is not empty
void apply_edit(BorderList& borderlist, const BorderEdit& edit);

// What a click on the pointer cell changes: the last entry taken back when it is that cell's
// locator (but never the only entry), otherwise the cell appended when it touches the last entry.
// Nothing off the grid, nor on a cell that does not touch.
// REQUIRES: borderlist is not empty
std::optional<BorderEdit> click_edit(const Grid& cells, const BorderList& borderlist,
                                     std::int32_t curx, std::int32_t cury);

// Cut back to here: every entry after the last one on the pointer cell (any entry whose column and
// row are that cell's) taken back. Nothing when the cell is the last entry's or on no entry.
// REQUIRES: borderlist is not empty
std::optional<BorderEdit> cut_edit(const BorderList& borderlist, std::int32_t curx,
                                   std::int32_t cury);

// A straight stretch: the cells from the last entry's cell to the pointer cell appended, as the
// map's line rule (LineSteps) walks the cells between their centres, so that each touches the one
// before it; the pointer cell comes last. Nothing on the last entry's cell, off the grid, or when
// the last entry names no cell of the map.
// REQUIRES: borderlist is not empty
std::optional<BorderEdit> stretch_edit(const Grid& cells, const BorderList& borderlist,
                                       std::int32_t curx, std::int32_t cury);

// True iff a click that leaves borderlist as it is must write the list file.
inline bool save_due_after_click(const BorderList& borderlist) {
  return borderlist.size() % 5 == 0;
}

}  // namespace hranovo
