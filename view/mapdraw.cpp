// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/mapdraw.h"

#include <cassert>

#include "grid/grid.h"

namespace hranovo {

namespace {

// The painted square of cell (column, row): grid lines lie at the multiples of cellsize.
Rect cell_rect(int column, int row, int cellsize) {
  return {(column - 1) * cellsize + 1, (row - 1) * cellsize + 1, column * cellsize, row * cellsize};
}

// The centre pixel's coordinate of a column or row.
int centre(int column_or_row, int cellsize) {
  return (column_or_row - 1) * cellsize + cellsize / 2 + 1;
}

}  // namespace

void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  assert(cellsize >= 1 && mapbmp.width() == kColumns * cellsize + 1 &&
         mapbmp.height() == kRows * cellsize + 1);
  Canvas canvas(mapbmp);

  // The grid pass, every cell yellow. The cells do not overlap, so filling them row by row, as
  // the bitmap's memory lies, paints what filling them column by column paints.
  canvas.brush_color = kYellow;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column)
      canvas.FillRect(cell_rect(column, row, cellsize));
  }

  canvas.brush_color = kMoneyGreen;
  canvas.pen_color = kRed;
  // The border line starts at the bottom-right corner of the start cell, not at its centre.
  canvas.MoveTo(fx(kStartLocator) * cellsize, fy(kStartLocator) * cellsize);
  for (std::size_t i = 0; i < borderlist.size(); ++i) {
    if (i + 1 == borderlist.size()) canvas.brush_color = kRed;
    const int column = fx(borderlist[i]);
    const int row = fy(borderlist[i]);
    canvas.FillRect(cell_rect(column, row, cellsize));
    canvas.LineTo(centre(column, cellsize), centre(row, cellsize));
  }
}

}  // namespace hranovo
