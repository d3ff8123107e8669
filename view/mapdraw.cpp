#include "view/mapdraw.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

#include "grid/grid.h"

namespace hranovo {

// The map is drawn as if every cell were filled yellow, then each entry's cell filled and the
// line drawn into its centre, in list order. Inside a cell only its last fill and the line
// pixels drawn after that fill show; grid-line pixels lie in no cell, so every line pixel on
// them shows. So every cell is filled once, in the colour of its last fill, and of each line
// only the pixels that no later fill covers are drawn.

namespace {

struct Place {
  int column;
  int row;
};

bool on_map(Place p) {
  return p.column >= 1 && p.column <= kColumns && p.row >= 1 && p.row <= kRows;
}

// Cells of the map row by row, from 0.
std::size_t cell_index(int column, int row) {
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

// For every cell of the map, the list position (from 1) of the entry that fills it last; 0 for a
// cell that only the first, yellow pass fills. Entries off the map fill nothing that shows.
using LastFills = std::vector<std::size_t>;

// A floor division, for offsets that may lie left of or above a cell.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The pixels of a line between the centres of two touching cells that lie in one cell, or on
// grid lines, one after the other. The first cell and the start pixel are the line's; the same
// runs serve every line of that direction.
struct Run {
  bool on_grid_line;
  std::ptrdiff_t cell;   // the cell holding the run, from the line's first cell in cell_index
  std::ptrdiff_t first;  // the run's first pixel from the start pixel, in Bitmap::data()
  std::ptrdiff_t step;
  int length;
};

// A line crosses one grid line of each axis in one pixel each, so it falls into at most five
// runs: the first cell, a grid line, a cell between (for diagonals), a grid line, the last cell.
struct Stroke {
  int count = 0;
  std::array<Run, 5> runs{};
};

// The strokes of each direction, indexed by direction(dc, dr).
using Strokes = std::array<Stroke, 9>;

int direction(int dc, int dr) { return (dc + 1) * 3 + (dr + 1); }

// Lines between touching centres are horizontal, vertical or at 45 degrees, cellsize pixels long,
// so their pixels follow without rounding: pixel t lies at t * (dc, dr) from the start.
Strokes strokes_for(int cellsize, int width) {
  const int centre = cellsize / 2 + 1;  // the centre's offset from its cell's top-left grid line
  Strokes strokes;
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (dc == 0 && dr == 0) continue;
      Stroke& stroke = strokes[direction(dc, dr)];
      const std::ptrdiff_t step = std::ptrdiff_t{dr} * width + dc;
      for (int t = 0; t < cellsize; ++t) {
        const int x = centre + dc * t;
        const int y = centre + dr * t;
        const bool on_grid_line = x % cellsize == 0 || y % cellsize == 0;
        const std::ptrdiff_t cell =
            on_grid_line
                ? 0
                : std::ptrdiff_t{floor_div(y, cellsize)} * kColumns + floor_div(x, cellsize);
        Run* last = stroke.count > 0 ? &stroke.runs[stroke.count - 1] : nullptr;
        if (last != nullptr && last->on_grid_line == on_grid_line && last->cell == cell) {
          ++last->length;
        } else {
          assert(stroke.count < static_cast<int>(stroke.runs.size()));
          stroke.runs[stroke.count++] = {on_grid_line, cell, t * step, step, 1};
        }
      }
    }
  }
  return strokes;
}

// Fills every cell's painted square in the colour of its last fill; the grid lines keep their
// pixels.
void fill_cells(Bitmap& mapbmp, int cellsize, const LastFills& last_fills, std::size_t entries) {
  Canvas canvas(mapbmp);
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      const std::size_t last = last_fills[cell_index(column, row)];
      canvas.brush_color = last == 0 ? kYellow : last == entries ? kRed : kMoneyGreen;
      canvas.FillRect({(column - 1) * cellsize + 1, (row - 1) * cellsize + 1, column * cellsize,
                       row * cellsize});
    }
  }
}

}  // namespace

void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  assert(cellsize >= 1 && mapbmp.width() == kColumns * cellsize + 1 &&
         mapbmp.height() == kRows * cellsize + 1);
  const std::size_t entries = borderlist.size();
  std::vector<Place> places(entries);
  LastFills last_fills(kCellCount, 0);
  for (std::size_t i = 0; i < entries; ++i) {
    places[i] = {fx(borderlist[i]), fy(borderlist[i])};
    if (on_map(places[i])) last_fills[cell_index(places[i].column, places[i].row)] = i + 1;
  }
  fill_cells(mapbmp, cellsize, last_fills, entries);

  const int width = mapbmp.width();
  const int half = cellsize / 2;
  const Strokes strokes = strokes_for(cellsize, width);
  const std::uint32_t red = kRed.pixel();
  std::uint32_t* const pixels = mapbmp.data();
  std::uint32_t hidden;  // where the pixels of a covered run go
  Canvas canvas(mapbmp);
  canvas.pen_width = 1;
  canvas.pen_color = kRed;
  // The border line starts at the bottom-right corner of the start cell, not at its centre.
  int from_x = fx(kStartLocator) * cellsize;
  int from_y = fy(kStartLocator) * cellsize;

  for (std::size_t i = 0; i < entries; ++i) {
    const Place to = places[i];
    const int to_x = (to.column - 1) * cellsize + half + 1;
    const int to_y = (to.row - 1) * cellsize + half + 1;
    const std::size_t position = i + 1;  // the line follows this entry's fill
    const Place from = i > 0 ? places[i - 1] : Place{};
    if (i > 0 && on_map(from) && on_map(to) && touches(from.column, from.row, to.column, to.row)) {
      // Both centres lie on the map, and so does everything between them.
      std::uint32_t* const start = pixels + static_cast<std::size_t>(from_y) * width + from_x;
      const int dc = to.column - from.column;
      const int dr = to.row - from.row;
      const Stroke& stroke = strokes[direction(dc, dr)];  // no runs when dc = dr = 0
      const auto from_cell = static_cast<std::ptrdiff_t>(cell_index(from.column, from.row));
      for (int r = 0; r < stroke.count; ++r) {
        const Run& run = stroke.runs[r];
        // Chosen without a branch: whether a run shows follows no pattern that predicts well.
        const bool shows = run.on_grid_line ||
                           last_fills[static_cast<std::size_t>(from_cell + run.cell)] <= position;
        std::uint32_t* p = shows ? start + run.first : &hidden;
        const std::ptrdiff_t step = shows ? run.step : 0;
        for (int k = 0; k < run.length; ++k, p += step) *p = red;
      }
    } else {
      canvas.MoveTo(from_x, from_y);
      canvas.LineToWhere(to_x, to_y, [&](int px, int py) {
        return px % cellsize == 0 || py % cellsize == 0 ||
               last_fills[cell_index(px / cellsize + 1, py / cellsize + 1)] <= position;
      });
    }
    from_x = to_x;
    from_y = to_y;
  }
}

}  // namespace hranovo
