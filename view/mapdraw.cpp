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
// Most lines join the centres of two touching cells. Such a line shows inside its first cell
// only when that cell is not filled again before the line's own end is filled, and inside its
// last cell only when that is the cell's last fill. So at most two of them show inside a cell,
// the lines into and out of the entry that fills it last, and they are drawn cell by cell; of
// the others only the pixels on grid lines, drawn as the list is walked, and those in cells they
// merely pass through, drawn once the fills are known. The few other lines (the first one, and
// any to or from a cell off the map or not touching) are drawn pixel by pixel once the fills
// are known.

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
  std::ptrdiff_t end = 0;  // the end pixel from the start pixel, in Bitmap::data()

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
      stroke.end = cellsize * step;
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

// A direction, or none: a line of no length, or one that is not drawn cell by cell.
constexpr std::int8_t kNoLine = -1;

// What the walk over the list finds for a cell of the map.
struct CellFill {
  std::uint32_t last = 0;  // list position (from 1) of the entry that fills it last, 0 for none
  std::int8_t line_in = kNoLine;   // direction of the line into that entry
  std::int8_t line_out = kNoLine;  // direction of the line from that entry to the next
};
using CellFills = std::vector<CellFill>;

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
// Kept out of line: inlined into the drawing, g++ 12 spills this loop's registers and the fill
// runs at half its speed.
[[gnu::noinline]] void fill_cells(Bitmap& mapbmp, int cellsize, const CellFills& fills,
                                  std::size_t entries) {
  const std::size_t width = static_cast<std::size_t>(mapbmp.width());
  std::uint32_t* const pixels = mapbmp.data();
  const int span_length = cellsize - 1;
  // The usual cell sizes, 5 to 9, fill a cell's pixel row with two stores, the second ending at
  // its last pixel, without the loop of unknown length that fill_span needs for any size.
  const bool two_stores = span_length >= 4 && span_length <= 8;
  std::array<FourPixels, kColumns> colours;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      colours[column - 1].pixels.fill(fill_colour(fills[cell_index(column, row)].last, entries));
    }
    for (int y = (row - 1) * cellsize + 1; y < row * cellsize; ++y) {
      std::uint32_t* span = pixels + static_cast<std::size_t>(y) * width + 1;
      if (two_stores) {
        for (int column = 0; column < kColumns; ++column, span += cellsize) {
          colours[column].write_to(span);
          colours[column].write_to(span + span_length - 4);
        }
      } else {
        for (int column = 0; column < kColumns; ++column, span += cellsize) {
          fill_span(span, span_length, colours[column]);
        }
      }
    }
  }
}

// A line whose pixels are drawn once the fills are known.
struct LaterLine {
  std::uint32_t position;  // the list position of the entry it leads into
  int from_x, from_y, to_x, to_y;
};

// A line between touching cells that passes through a cell between them.
struct PassingLine {
  std::uint32_t position;
  std::size_t first_cell;
  std::uint32_t* start;
  std::int8_t direction;
};

class MapDrawing {
 public:
  MapDrawing(Bitmap& mapbmp, int cellsize)
      : mapbmp_(mapbmp),
        pixels_(mapbmp.data()),
        cellsize_(cellsize),
        strokes_(strokes_for(cellsize, mapbmp.width())),
        fills_(kCellCount) {}

  void draw(const BorderList& borderlist) {
    walk(borderlist);
    fill_cells(mapbmp_, cellsize_, fills_, borderlist.size());
    draw_cells_line_ends();
    draw_passing_lines();
    draw_later_lines();
  }

 private:
  // Takes each entry's fill, draws the grid-line pixels of the lines between touching cells and
  // notes the lines that are drawn later.
  void walk(const BorderList& borderlist) {
    // The border line starts at the bottom-right corner of the start cell, not at its centre.
    int from_x = fx(kStartLocator) * cellsize_;
    int from_y = fy(kStartLocator) * cellsize_;
    Place from{};
    for (std::size_t i = 0; i < borderlist.size(); ++i) {
      const auto position = static_cast<std::uint32_t>(i + 1);
      const Place to{fx(borderlist[i]), fy(borderlist[i])};
      const int to_x = centre(to.column);
      const int to_y = centre(to.row);
      std::int8_t line = kNoLine;
      if (i > 0 && on_map(from) && on_map(to) &&
          touches(from.column, from.row, to.column, to.row)) {
        // Everything between two centres of the map lies on the map too.
        line = static_cast<std::int8_t>(direction(to.column - from.column, to.row - from.row));
        const Stroke& stroke = strokes_[line];
        std::uint32_t* const start = pixel_at(from_x, from_y);
        for (const Run& run : stroke.runs(Lies::kOnGridLine)) paint(run, start);
        if (stroke.runs(Lies::kInPassedCell).count > 0) {
          passing_lines_.push_back({position, cell_index(from), start, line});
        }
        fills_[cell_index(from)].line_out = line;  // from's fill is still its last
      } else {
        later_lines_.push_back({position, from_x, from_y, to_x, to_y});
      }
      if (on_map(to)) fills_[cell_index(to)] = {position, line, kNoLine};
      from = to;
      from_x = to_x;
      from_y = to_y;
    }
  }

  // Inside each cell, the lines into and out of the entry that fills it last.
  void draw_cells_line_ends() {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const CellFill& fill = fills_[cell_index(column, row)];
        if (fill.line_in == kNoLine && fill.line_out == kNoLine) continue;
        std::uint32_t* const centre_pixel = pixel_at(centre(column), centre(row));
        if (fill.line_in != kNoLine) {
          const Stroke& stroke = strokes_[fill.line_in];
          for (const Run& run : stroke.runs(Lies::kInLastCell)) {
            paint(run, centre_pixel - stroke.end);
          }
        }
        if (fill.line_out != kNoLine) {
          for (const Run& run : strokes_[fill.line_out].runs(Lies::kInFirstCell)) {
            paint(run, centre_pixel);
          }
        }
      }
    }
  }

  void draw_passing_lines() {
    for (const PassingLine& line : passing_lines_) {
      for (const Run& run : strokes_[line.direction].runs(Lies::kInPassedCell)) {
        if (fills_[line.first_cell + run.cell].last <= line.position) paint(run, line.start);
      }
    }
  }

  void draw_later_lines() {
    Canvas canvas(mapbmp_);
    canvas.pen_width = 1;
    canvas.pen_color = kRed;
    for (const LaterLine& line : later_lines_) {
      canvas.MoveTo(line.from_x, line.from_y);
      canvas.LineToWhere(line.to_x, line.to_y, [&](int px, int py) {
        return px % cellsize_ == 0 || py % cellsize_ == 0 ||
               fills_[cell_index(px / cellsize_ + 1, py / cellsize_ + 1)].last <= line.position;
      });
    }
  }

  int centre(int column_or_row) const {
    return (column_or_row - 1) * cellsize_ + cellsize_ / 2 + 1;
  }

  // REQUIRES: (x, y) lies on the map
  std::uint32_t* pixel_at(int x, int y) {
    return pixels_ + static_cast<std::size_t>(y) * mapbmp_.width() + x;
  }

  static void paint(const Run& run, std::uint32_t* start) {
    std::uint32_t* p = start + run.first;
    for (int k = 0; k < run.length; ++k, p += run.step) *p = kRed.pixel();
  }

  Bitmap& mapbmp_;
  std::uint32_t* const pixels_;  // taken once: data() checks for shares on every call
  int cellsize_;
  Strokes strokes_;
  CellFills fills_;
  std::vector<PassingLine> passing_lines_;
  std::vector<LaterLine> later_lines_;
};

}  // namespace

void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  assert(cellsize >= 1 && mapbmp.width() == kColumns * cellsize + 1 &&
         mapbmp.height() == kRows * cellsize + 1);
  MapDrawing(mapbmp, cellsize).draw(borderlist);
}

}  // namespace hranovo
