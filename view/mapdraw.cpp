#include "view/mapdraw.h"

#include <cassert>

#include "grid/grid.h"

namespace hranovo {

namespace {

// The painted square of cell (column, row): grid lines lie at the multiples of cellsize.
Rect cell_rect(int column, int row, int cellsize) {
  return {(column - 1) * cellsize + 1, (row - 1) * cellsize + 1, column * cellsize, row * cellsize};
}

}  // namespace

void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  assert(cellsize >= 1 && mapbmp.width() == kColumns * cellsize + 1 &&
         mapbmp.height() == kRows * cellsize + 1);
  Canvas canvas(mapbmp);

  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      canvas.brush_color = kYellow;
      canvas.FillRect(cell_rect(column, row, cellsize));
    }
  }

  canvas.brush_color = kMoneyGreen;
  canvas.pen_width = 1;
  canvas.pen_color = kRed;
  // The border line starts at the bottom-right corner of the start cell, not at its centre.
  canvas.MoveTo(fx(kStartLocator) * cellsize, fy(kStartLocator) * cellsize);

  const int half = cellsize / 2;
  for (std::size_t i = 0; i < borderlist.size(); ++i) {
    if (i + 1 == borderlist.size()) canvas.brush_color = kRed;
    const int column = fx(borderlist[i]);
    const int row = fy(borderlist[i]);
    canvas.FillRect(cell_rect(column, row, cellsize));
    canvas.LineTo((column - 1) * cellsize + half + 1, (row - 1) * cellsize + half + 1);
  }
}

}  // namespace hranovo
