// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/mapdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "grid/grid.h"
#include "tests/support/line_rule.h"

namespace hranovo {
namespace {

constexpr const char* kStart = "JN99JM";            // column 82, row 60
constexpr const char* kEast = "JN99KM";             // column 83, row 60
constexpr const char* kWestOfMap = "JN59XM";        // column 0, row 60
constexpr const char* kTwoEastOneNorth = "JN99LN";  // column 84, row 59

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
      {"a cell that does not touch: an exact half goes to the smaller coordinate",
       5,
       {},
       {kStart, kTwoEastOneNorth},
       [](Bitmap& m) {
         paint_cell(m, 5, 82, 60, kMoneyGreen);
         paint_cell(m, 5, 84, 59, kRed);
         // From (408, 298) to (418, 293): y = 298 - i / 2 at step i, so every odd step is a tie.
         for (int i = 0; i < 10; ++i) m.set_pixel(408 + i, 298 - (i + 1) / 2, kRed);
         m.set_pixel(410, 300, kRed);
         m.set_pixel(409, 299, kRed);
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

// The drawing as its rules state it, one fill and one line an entry, pixel by pixel, to hold
// vykresli against.
void draw_literally(Bitmap& mapbmp, int cellsize, const BorderList& borderlist) {
  const auto fill = [&](int column, int row, Colour colour) {
    for (int y = (row - 1) * cellsize + 1; y < row * cellsize; ++y) {
      for (int x = (column - 1) * cellsize + 1; x < column * cellsize; ++x) {
        if (x >= 0 && x < mapbmp.width() && y >= 0 && y < mapbmp.height()) {
          mapbmp.set_pixel(x, y, colour);
        }
      }
    }
  };
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) fill(column, row, kYellow);
  }
  int from_x = 82 * cellsize, from_y = 60 * cellsize;
  for (std::size_t i = 0; i < borderlist.size(); ++i) {
    const int column = fx(borderlist[i]);
    const int row = fy(borderlist[i]);
    fill(column, row, i + 1 == borderlist.size() ? kRed : kMoneyGreen);
    const int to_x = (column - 1) * cellsize + cellsize / 2 + 1;
    const int to_y = (row - 1) * cellsize + cellsize / 2 + 1;
    paint_line_by_rule(mapbmp, from_x, from_y, to_x, to_y, kRed);
    from_x = to_x;
    from_y = to_y;
  }
}

// A locator for any column and row within a few hundred cells of the map, found among strings
// whose characters 1, 3, 5 and 2, 4, 6 run over ranges around the map's own.
std::string locator_at(int column, int row) {
  static const auto places = [] {
    std::map<int, std::array<char, 3>> columns, rows;
    for (char a = 'H'; a <= 'L'; ++a)
      for (char d = '0'; d <= '9'; ++d)
        for (char l = '@'; l <= 'W'; ++l)
          columns[fx(std::string{a, 'A', d, '0', l, 'A'})] = {a, d, l};
    for (char a = 'A'; a <= 'X'; ++a)
      for (char d = '0'; d <= '9'; ++d)
        for (char l = '@'; l <= 'X'; ++l) rows[fy(std::string{'A', a, '0', d, 'A', l})] = {a, d, l};
    return std::make_pair(columns, rows);
  }();
  const std::array<char, 3> c = places.first.at(column);
  const std::array<char, 3> r = places.second.at(row);
  return {c[0], r[0], c[1], r[1], c[2], r[2]};
}

// Borders of every kind the drawing may meet, from a seeded generator so a failure repeats.
class BorderMaker {
 public:
  explicit BorderMaker(unsigned seed) : random_(seed) {}

  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A chain of touching cells that wanders in a small box, so cells are passed many times, lines
  // revisit cells and the box may hang over the map's edge; now and then an entry repeats, jumps
  // anywhere near the map, or is any six bytes or a short string.
  BorderList wander(std::size_t length, int left, int top, int span, int odd_percent) {
    BorderList border{std::string(kStart)};
    int column = 82, row = 60;
    while (border.size() < length) {
      const int odd = number(1, 100) <= odd_percent ? number(0, 3) : -1;
      if (odd == 0) {
        border.push_back(border.back());
      } else if (odd == 1) {
        column = number(-3, kColumns + 4);
        row = number(-3, kRows + 4);
        border.push_back(locator_at(column, row));
      } else if (odd == 2) {
        std::string bytes(static_cast<std::size_t>(number(0, 6)), '\0');
        for (char& b : bytes) b = static_cast<char>(number(0, 255));
        border.push_back(bytes);
      } else {
        column = std::clamp(column + number(-1, 1), left, left + span);
        row = std::clamp(row + number(-1, 1), top, top + span);
        border.push_back(locator_at(column, row));
      }
    }
    return border;
  }

  // A chain of cells none of which touches the one before it, the steps between them turning
  // through the eight directions of a line (which axis is longer, and either sign on each), with
  // random lengths and slopes, 45 degrees and exact halves included.
  BorderList far_jumps(std::size_t length) {
    BorderList border{std::string(kStart)};
    int column = 82, row = 60;
    for (std::size_t i = 0; border.size() < length; ++i) {
      const int longer = number(2, 40);
      const int shorter = number(0, longer);
      int dc = i % 8 < 4 ? longer : shorter;
      int dr = i % 8 < 4 ? shorter : longer;
      if (i % 2 == 1) dc = -dc;
      if (i % 4 >= 2) dr = -dr;
      // Turned back at the map's edges, so that the chain stays on the map.
      if (column + dc < 1 || column + dc > kColumns) dc = -dc;
      if (row + dr < 1 || row + dr > kRows) dr = -dr;
      column += dc;
      row += dr;
      border.push_back(locator_at(column, row));
    }
    return border;
  }

  // A map of random colours, red and black most often, the colours a grid line can have.
  Bitmap map_with_history(int cellsize) {
    Bitmap map(kColumns * cellsize + 1, kRows * cellsize + 1);
    const Colour palette[] = {kBlack, kRed, kRed, kYellow, kMoneyGreen};
    std::uint32_t* pixels = map.data();
    for (std::size_t i = 0; i < std::size_t(map.width()) * std::size_t(map.height()); ++i) {
      const int pick = number(0, 5);
      pixels[i] = pick < 5 ? palette[pick].pixel() : 0xFF000000u | std::uint32_t(random_());
    }
    return map;
  }

 private:
  std::mt19937 random_;
};

// Every pixel as the literal drawing paints it, whatever the map held before, over a run of
// redraws into the same map: appends, take-backs, wild entries and an empty list in between.
TEST(Vykresli, PaintsWhatOneFillAndOneLineAnEntryPaint) {
  for (const int cellsize : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16}) {
    BorderMaker maker(static_cast<unsigned>(cellsize));
    const BorderList dense = maker.wander(1500, 78, 56, 6, 0);
    const BorderList at_edge = maker.wander(800, -2, 115, 6, 3);
    const BorderList wild = maker.wander(600, 1, 1, 143, 25);
    BorderList appended = dense;
    appended.push_back(locator_at(fx(dense.back()) + 1, fy(dense.back())));
    const BorderList far_off{
        std::string(kStart), "\xFF\xFF\xFF\xFF\xFF\xFF", "\x01\x01\x01\x01\x01\x01", "jn99jm", "",
        std::string(kStart)};
    const struct {
      const char* name;
      const BorderList& borderlist;
    } steps[] = {
        {"dense chain", dense},
        {"appended", appended},
        {"taken back", dense},
        {"last cell taken back again", BorderList(dense.begin(), dense.end() - 1)},
        {"chain over the map's edge", at_edge},
        {"jumps and garbage", wild},
        {"far off the map", far_off},
        {"empty", {}},
        {"start alone", {std::string(kStart)}},
    };
    Bitmap literal = maker.map_with_history(cellsize);
    Bitmap drawn = literal;
    for (const auto& step : steps) {
      draw_literally(literal, cellsize, step.borderlist);
      vykresli(drawn, cellsize, step.borderlist);
      ASSERT_EQ(difference(drawn, literal), "") << "cellsize " << cellsize << ", " << step.name;
    }
  }
}

// Lines between cells that do not touch run at any slope; every pixel of them as the line rule
// gives it.
TEST(Vykresli, LinesBetweenFarCellsFollowTheLineRule) {
  for (const int cellsize : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16}) {
    BorderMaker maker(static_cast<unsigned>(100 + cellsize));
    const BorderList border = maker.far_jumps(400);
    Bitmap literal = maker.map_with_history(cellsize);
    Bitmap drawn = literal;
    draw_literally(literal, cellsize, border);
    vykresli(drawn, cellsize, border);
    ASSERT_EQ(difference(drawn, literal), "") << "cellsize " << cellsize;
  }
}

}  // namespace
}  // namespace hranovo
