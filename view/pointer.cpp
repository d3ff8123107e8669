// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/pointer.h"

#include <algorithm>

#include "platform/text.h"

namespace hranovo {

// Turns a pointer pixel into a grid cell, and from that cell and the end of the border list builds
// the status text and carries out a click. Positions off the grid pass through as plain numbers,
// so each function that looks up a cell checks is_grid_cell first.
PointerCell pointer_cell(int x, int y, int cellsize) {
  // In 64 bits, x + cellsize cannot overflow; / truncates toward zero as the lattice wants.
  const auto cell = [cellsize](int pixel, int limit) {
    const std::int64_t n = (std::int64_t{pixel} + cellsize) / cellsize;
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, limit));
  };
  return {cell(x, kColumns), cell(y, kRows)};
}

bool is_grid_cell(std::int32_t column, std::int32_t row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

bool testik(const Grid& cells, const BorderList& borderlist, std::int32_t column,
            std::int32_t row) {
  // The range check must stay on the left: && then skips the cell lookup for a position off the
  // grid.
  return is_grid_cell(column, row) && touches(cells(column, row).loc.str(), borderlist.back());
}

std::string status_line(const Grid& cells, const BorderList& borderlist, std::int32_t curx,
                        std::int32_t cury) {
  std::string line = "(" + cp1250_to_utf8(borderlist.back()) + ")   > ";
  if (is_grid_cell(curx, cury)) line += cp1250_to_utf8(cells(curx, cury).loc.str());
  line += " <    (" + std::to_string(borderlist.size() + 1) + ")  ";
  if (testik(cells, borderlist, curx, cury)) line += ":-)";
  return line;
}

void click_cell(const Grid& cells, BorderList& borderlist, std::int32_t curx, std::int32_t cury) {
  if (!is_grid_cell(curx, cury)) return;
  std::string locator = cells(curx, cury).loc.str();
  // Equality is tested before touching because a cell also touches itself; the other way round, a
  // click on the last cell would append it again.
  if (borderlist.back() == locator) {
    // The only entry stays: the list is never empty.
    if (borderlist.size() > 1) borderlist.pop_back();
  } else if (testik(cells, borderlist, curx, cury)) {
    borderlist.push_back(std::move(locator));
  }
}

}  // namespace hranovo
