#include "view/mapdraw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "grid/grid.h"

namespace hranovo {
namespace {

constexpr const char* kStart = "JN99JM";      // column 82, row 60
constexpr const char* kEast = "JN99KM";       // column 83, row 60
constexpr const char* kWestOfMap = "JN59XM";  // column 0, row 60

Bitmap map_for(int cellsize, Colour background) {
  Bitmap map(kColumns * cellsize + 1, kRows * cellsize + 1);
  Canvas canvas(map);
  canvas.brush_color = background;
  canvas.FillRect({0, 0, map.width(), map.height()});
  return map;
}

void paint_cell(Bitmap& map, int cellsize, int column, int row, Colour colour) {
  for (int y = (row - 1) * cellsize + 1; y < row * cellsize; ++y) {
    for (int x = (column - 1) * cellsize + 1; x < column * cellsize; ++x) {
      map.set_pixel(x, y, colour);
    }
  }
}

// Every cell yellow on a map that was filled with background.
Bitmap yellow_grid(int cellsize, Colour background = kBlack) {
  Bitmap map = map_for(cellsize, background);
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) paint_cell(map, cellsize, column, row, kYellow);
  }
  return map;
}

// Empty when the maps are equal, else how many pixels differ and the first of them.
std::string difference(const Bitmap& got, const Bitmap& want) {
  if (got.width() != want.width() || got.height() != want.height()) return "sizes differ";
  long count = 0;
  char first[80] = "";
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if (got.pixel(x, y) == want.pixel(x, y)) continue;
      if (count++ == 0) {
        std::snprintf(first, sizeof first, "first (%d, %d): %08X, want %08X", x, y, got.pixel(x, y),
                      want.pixel(x, y));
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ, " + first;
}

TEST(Vykresli, GridPassFillsEveryCellAndNoGridLine) {
  for (const Colour background : {kBlack, kSkyBlue}) {
    for (const int cellsize : {1, 2, 5}) {
      Bitmap map = map_for(cellsize, background);
      vykresli(map, cellsize, {});
      EXPECT_EQ(difference(map, yellow_grid(cellsize, background)), "")
          << "cellsize " << cellsize << ", background " << std::hex << background.pixel();
    }
  }
}

TEST(Vykresli, BorderCellsAndLineThroughTheCentres) {
  const struct {
    const char* name;
    int cellsize;
    BorderList drawn_before;  // drawn into the same map first, when not empty
    BorderList borderlist;
    std::function<void(Bitmap&)> marks;  // drawn over the yellow grid
  } cases[] = {
      {"start alone: red, with the diagonal from the start corner",
       5,
       {},
       {kStart},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kRed);
         m.set_pixel(410, 300, kRed);
       }},
      {"east neighbour with an even cell size",
       8,
       {},
       {kStart, kEast},
       [](Bitmap& m) {
         paint_cell(m, 8, 82, 60, kMoneyGreen);
         paint_cell(m, 8, 83, 60, kRed);
         for (int i = 0; i < 3; ++i) m.set_pixel(656 - i, 480 - i, kRed);
         for (int x = 653; x <= 660; ++x) m.set_pixel(x, 477, kRed);
       }},
      {"east neighbour: the line crosses the grid line between them",
       5,
       {},
       {kStart, kEast},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kMoneyGreen);
         paint_cell(m, 5, 83, 60, kRed);
         for (int x = 408; x <= 412; ++x) m.set_pixel(x, 298, kRed);
         m.set_pixel(410, 300, kRed);
         m.set_pixel(409, 299, kRed);
       }},
      {"taken back: the crossed grid-line pixel stays red",
       5,
       {kStart, kEast},
       {kStart},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kRed);
         m.set_pixel(410, 300, kRed);
         m.set_pixel(410, 298, kRed);
       }},
      {"two equal entries: the second line has no length",
       5,
       {},
       {kStart, kStart},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kRed);
         m.set_pixel(410, 300, kRed);
       }},
      {"a cell passed twice: the later fill covers the earlier lines",
       5,
       {},
       {kStart, kEast, kStart},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kRed);
         paint_cell(m, 5, 83, 60, kMoneyGreen);
         for (int x = 410; x <= 413; ++x) m.set_pixel(x, 298, kRed);
         m.set_pixel(410, 300, kRed);
       }},
      {"a cell west of the map: its fill is clipped, the line runs to the edge",
       5,
       {},
       {kStart, kWestOfMap},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kMoneyGreen);
         for (int x = 0; x <= 408; ++x) m.set_pixel(x, 298, kRed);
         m.set_pixel(410, 300, kRed);
         m.set_pixel(409, 299, kRed);
       }},
  };
  for (const auto& c : cases) {
    Bitmap map = map_for(c.cellsize, kBlack);
    if (!c.drawn_before.empty()) vykresli(map, c.cellsize, c.drawn_before);
    vykresli(map, c.cellsize, c.borderlist);
    Bitmap expected = yellow_grid(c.cellsize);
    c.marks(expected);
    EXPECT_EQ(difference(map, expected), "") << c.name;
  }
}

// Locators made of any bytes land tens of thousands of cells off the map; what falls outside is
// clipped away.
TEST(Vykresli, EntriesFarOffTheMapAreClipped) {
  Bitmap map = map_for(16, kBlack);
  vykresli(map, 16,
           {kStart, "jn99jm", "\xFF\xFF\xFF\xFF\xFF\xFF", "\x01\x01\x01\x01\x01\x01", kStart});
  EXPECT_EQ(map.pixel(81 * 16 + 9, 59 * 16 + 9), kRed.pixel());
}

}  // namespace
}  // namespace hranovo
