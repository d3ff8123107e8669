#include "view/mapdraw.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <vector>

#include "grid/grid.h"

namespace hranovo {

// The map is drawn as if every cell were filled yellow, then each entry's cell filled and the
// line drawn into its centre, in list order. Inside a cell only its last fill and the line
// pixels drawn after that fill show; grid-line pixels lie in no cell, so every line pixel on
// them shows. All line pixels are red, so the order in which the visible ones are drawn does not
// matter: every cell is filled once, in the colour of its last fill, and then of each line only
// the pixels that no later fill covers are drawn.
//
// A line between the centres of two touching cells shows inside its first cell only when that
// cell is not filled again before the line's own end is filled, and inside its last cell only
// when that is the cell's last fill. So at most two lines show inside a cell, the one into and
// the one out of the entry that fills it last: those are drawn cell by cell, and of all other
// lines only the pixels on grid lines and in cells they merely pass.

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
std::size_t cell_index(Place p) { return cell_index(p.column, p.row); }

// For every cell of the map, the list position (from 1) of the entry that fills it last; 0 for a
// cell that only the first, yellow pass fills. Entries off the map fill nothing that shows.
using LastFills = std::vector<std::uint32_t>;

// A floor division, for offsets that may lie left of or above a cell.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Where the pixels of a run lie: in the line's first cell, in its last cell, on grid lines, or in
// a cell the line only passes through.
enum class Lies { kInFirstCell, kInLastCell, kOnGridLine, kInPassedCell };

// The pixels of a line between the centres of two touching cells that lie in one cell, or on
// grid lines, one after the other. The first cell and the start pixel are the line's; the same
// runs serve every line of that direction.
struct Run {
  std::ptrdiff_t cell;   // the cell holding the run, from the line's first cell in cell_index
  std::ptrdiff_t first;  // the run's first pixel from the start pixel, in Bitmap::data()
  std::ptrdiff_t step;
  int length;
};

// Runs of one kind. A line crosses one grid line of each axis in one pixel each, so it falls
// into at most five runs: the first cell, a grid line, a cell between (for diagonals), a grid
// line, the last cell.
struct Runs {
  int count = 0;
  std::array<Run, 5> runs{};

  const Run* begin() const { return runs.data(); }
  const Run* end() const { return runs.data() + count; }
};

// The runs of a line in one direction, by where they lie.
struct Stroke {
  std::array<Runs, 4> lying;

  const Runs& runs(Lies lies) const { return lying[static_cast<std::size_t>(lies)]; }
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
      const std::ptrdiff_t last_cell = std::ptrdiff_t{dr} * kColumns + dc;
      for (int t = 0; t < cellsize; ++t) {
        const int x = centre + dc * t;
        const int y = centre + dr * t;
        const bool on_grid_line = x % cellsize == 0 || y % cellsize == 0;
        const std::ptrdiff_t cell =
            on_grid_line
                ? 0
                : std::ptrdiff_t{floor_div(y, cellsize)} * kColumns + floor_div(x, cellsize);
        const Lies lies = on_grid_line        ? Lies::kOnGridLine
                          : cell == 0         ? Lies::kInFirstCell
                          : cell == last_cell ? Lies::kInLastCell
                                              : Lies::kInPassedCell;
        Runs& runs = stroke.lying[static_cast<std::size_t>(lies)];
        Run* last = runs.count > 0 ? &runs.runs[runs.count - 1] : nullptr;
        if (last != nullptr && last->cell == cell &&
            last->first + std::ptrdiff_t{last->length} * step == t * step) {
          ++last->length;
        } else {
          assert(runs.count < static_cast<int>(runs.runs.size()));
          runs.runs[runs.count++] = {cell, t * step, step, 1};
        }
      }
    }
  }
  return strokes;
}

std::uint32_t fill_colour(std::uint32_t last_fill, std::size_t entries) {
  return last_fill == 0         ? kYellow.pixel()
         : last_fill == entries ? kRed.pixel()
                                : kMoneyGreen.pixel();
}

// Four pixels of one colour, written with one unaligned store.
struct FourPixels {
  std::array<std::uint32_t, 4> pixels;
  void write_to(std::uint32_t* p) const { std::memcpy(p, pixels.data(), sizeof pixels); }
};

// Writes colour over the n pixels from p, and no pixel beyond them, in stores of four pixels
// where n allows it: the last store overlaps the one before it instead of reaching past the end.
void fill_span(std::uint32_t* p, int n, const FourPixels& colour) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) p[i] = colour.pixels[0];
    return;
  }
  for (int i = 0; i + 4 <= n; i += 4) colour.write_to(p + i);
  if (n % 4 != 0) colour.write_to(p + n - 4);
}

// Fills every cell's painted square in the colour of its last fill. Pixel row by pixel row, as
// the memory lies, and without touching a grid-line pixel: those keep what they hold.
void fill_cells(Bitmap& mapbmp, int cellsize, const LastFills& last_fills, std::size_t entries) {
  const std::size_t width = static_cast<std::size_t>(mapbmp.width());
  std::array<FourPixels, kColumns> colours;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      colours[column - 1].pixels.fill(fill_colour(last_fills[cell_index(column, row)], entries));
    }
    for (int y = (row - 1) * cellsize + 1; y < row * cellsize; ++y) {
      std::uint32_t* const cell_start = mapbmp.data() + static_cast<std::size_t>(y) * width + 1;
      for (int column = 0; column < kColumns; ++column) {
        fill_span(cell_start + column * cellsize, cellsize - 1, colours[column]);
      }
    }
  }
}

// The border line, given the entries' cells and the fills.
class LineDrawing {
 public:
  LineDrawing(Bitmap& mapbmp, int cellsize, const std::vector<Place>& places,
              const LastFills& last_fills)
      : mapbmp_(mapbmp),
        cellsize_(cellsize),
        places_(places),
        last_fills_(last_fills),
        strokes_(strokes_for(cellsize, mapbmp.width())) {}

  // The visible pixels of every line that does not join two touching cells of the map, and of
  // the others those on grid lines and in the cells they pass.
  void draw_all_but_cells_ends() {
    Canvas canvas(mapbmp_);
    canvas.pen_width = 1;
    canvas.pen_color = kRed;
    // The border line starts at the bottom-right corner of the start cell, not at its centre.
    int from_x = fx(kStartLocator) * cellsize_;
    int from_y = fy(kStartLocator) * cellsize_;
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const std::uint32_t position = static_cast<std::uint32_t>(i + 1);
      if (joins_touching_cells(i)) {
        const Place from = places_[i - 1];
        std::uint32_t* const start = start_pixel(i);
        const Stroke& stroke = stroke_into(i);
        for (const Run& run : stroke.runs(Lies::kOnGridLine)) paint(run, start);
        for (const Run& run : stroke.runs(Lies::kInPassedCell)) {
          if (last_fills_[cell_index(from) + run.cell] <= position) paint(run, start);
        }
      } else {
        const Place to = places_[i];
        const int to_x = centre(to.column);
        const int to_y = centre(to.row);
        canvas.MoveTo(from_x, from_y);
        canvas.LineToWhere(to_x, to_y, [&](int px, int py) {
          return px % cellsize_ == 0 || py % cellsize_ == 0 ||
                 last_fills_[cell_index(px / cellsize_ + 1, py / cellsize_ + 1)] <= position;
        });
      }
      from_x = centre(places_[i].column);
      from_y = centre(places_[i].row);
    }
  }

  // Inside each cell that an entry fills last, the ends of the lines into and out of it.
  void draw_cells_ends() {
    for (std::size_t cell = 0; cell < last_fills_.size(); ++cell) {
      const std::size_t last = last_fills_[cell];
      if (last == 0) continue;
      const std::size_t entry = last - 1;
      if (joins_touching_cells(entry)) {
        for (const Run& run : stroke_into(entry).runs(Lies::kInLastCell)) {
          paint(run, start_pixel(entry));
        }
      }
      if (entry + 1 < places_.size() && joins_touching_cells(entry + 1)) {
        for (const Run& run : stroke_into(entry + 1).runs(Lies::kInFirstCell)) {
          paint(run, start_pixel(entry + 1));
        }
      }
    }
  }

 private:
  int centre(int column_or_row) const {
    return (column_or_row - 1) * cellsize_ + cellsize_ / 2 + 1;
  }

  // Whether the line into entry i runs between the centres of two touching cells of the map;
  // then everything between them lies on the map too.
  bool joins_touching_cells(std::size_t i) const {
    if (i == 0) return false;
    const Place from = places_[i - 1];
    const Place to = places_[i];
    return on_map(from) && on_map(to) && touches(from.column, from.row, to.column, to.row);
  }

  // The start pixel and the runs of the line into entry i, no runs for a line of no length.
  // REQUIRES: joins_touching_cells(i)
  std::uint32_t* start_pixel(std::size_t i) {
    const Place from = places_[i - 1];
    return mapbmp_.data() + static_cast<std::size_t>(centre(from.row)) * mapbmp_.width() +
           centre(from.column);
  }
  const Stroke& stroke_into(std::size_t i) const {
    const Place from = places_[i - 1];
    const Place to = places_[i];
    return strokes_[direction(to.column - from.column, to.row - from.row)];
  }

  static void paint(const Run& run, std::uint32_t* start) {
    std::uint32_t* p = start + run.first;
    for (int k = 0; k < run.length; ++k, p += run.step) *p = kRed.pixel();
  }

  Bitmap& mapbmp_;
  int cellsize_;
  const std::vector<Place>& places_;
  const LastFills& last_fills_;
  Strokes strokes_;
};

}  // namespace

void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  assert(cellsize >= 1 && mapbmp.width() == kColumns * cellsize + 1 &&
         mapbmp.height() == kRows * cellsize + 1);
  const std::size_t entries = borderlist.size();
  std::vector<Place> places(entries);
  LastFills last_fills(kCellCount, 0);
  for (std::size_t i = 0; i < entries; ++i) {
    places[i] = {fx(borderlist[i]), fy(borderlist[i])};
    if (on_map(places[i])) last_fills[cell_index(places[i])] = static_cast<std::uint32_t>(i + 1);
  }
  fill_cells(mapbmp, cellsize, last_fills, entries);
  LineDrawing lines(mapbmp, cellsize, places, last_fills);
  lines.draw_all_but_cells_ends();
  lines.draw_cells_ends();
}

}  // namespace hranovo
