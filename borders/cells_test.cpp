// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace hranovo {
namespace {

// The tests check the walk of a segment through the grid in two ways: a table of short segments
// with their cells written out, and many random segments held to rules that any right answer must
// meet. Both go through segment_cells, so the enter and leave parameters are not looked at here.
// The random test works out the cells of sample points by its own arithmetic and compares them
// with the walk. A last test ties cells to their locators in both directions.
std::string text_of(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell cell : cells)
    text += "(" + std::to_string(cell.column) + "," + std::to_string(cell.row) + ")";
  return text;
}

TEST(SegmentCells, EdgeCases) {
  // A cell is 3000 by 1500 units: column c spans x from 3000 (c - 1) to 3000 c.
  struct Case {
    // Printed when a case fails, since the two lists of cells alone do not tell which segment they
    // belong to.
    const char* what;
    LatticePoint from;
    LatticePoint to;
    std::vector<Cell> cells;
  } const cases[] = {
      {"no length, inside a cell", {4500, 750}, {4500, 750}, {{2, 1}}},
      {"no length, on a column line", {3000, 750}, {3000, 750}, {{2, 1}}},
      {"no length, on a corner", {3000, 1500}, {3000, 1500}, {{2, 2}}},
      {"inside one cell", {3100, 100}, {5900, 1400}, {{2, 1}}},
      {"along a row line eastwards", {1000, 1500}, {7000, 1500}, {{1, 2}, {2, 2}, {3, 2}}},
      {"along a row line westwards", {7000, 1500}, {1000, 1500}, {{3, 2}, {2, 2}, {1, 2}}},
      {"along a column line southwards", {3000, 100}, {3000, 3100}, {{2, 1}, {2, 2}, {2, 3}}},
      {"along a column line northwards", {3000, 3100}, {3000, 100}, {{2, 3}, {2, 2}, {2, 1}}},
      {"through a corner to the south-east", {1500, 750}, {4500, 2250}, {{1, 1}, {2, 2}}},
      {"through a corner to the south-west", {4500, 750}, {1500, 2250}, {{2, 1}, {1, 2}}},
      {"through a corner to the north-east", {1500, 2250}, {4500, 750}, {{1, 2}, {2, 1}}},
      {"through a corner to the north-west", {4500, 2250}, {1500, 750}, {{2, 2}, {1, 1}}},
      {"through three corners", {0, 0}, {9000, 4500}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"up to a column line from the west", {1500, 750}, {3000, 750}, {{1, 1}, {2, 1}}},
      {"away from a column line westwards", {3000, 750}, {1500, 750}, {{2, 1}, {1, 1}}},
      {"away from a corner to the north-west", {3000, 1500}, {1500, 750}, {{2, 2}, {1, 1}}},
      {"up to a corner from the north-east", {4500, 750}, {3000, 1500}, {{2, 1}, {2, 2}}},
      {"flat, ending on a corner", {0, 0}, {9000, 1500}, {{1, 1}, {2, 1}, {3, 1}, {4, 2}}},
      {"steep", {100, 100}, {200, 4400}, {{1, 1}, {1, 2}, {1, 3}}},
      {"just past a corner", {2999, 1499}, {3001, 1501}, {{1, 1}, {2, 2}}},
      {"just north of a corner", {2999, 1498}, {3002, 1501}, {{1, 1}, {2, 1}, {2, 2}}},
      {"just west of a corner", {2998, 1499}, {3001, 1502}, {{1, 1}, {1, 2}, {2, 2}}},
      {"the map's east edge", {432000, 750}, {432000, 2250}, {{144, 1}, {144, 2}}},
      {"the map's south edge", {0, 180000}, {3000, 180000}, {{1, 120}, {2, 120}}},
      {"the map's south-east corner", {432000, 180000}, {432000, 180000}, {{144, 120}}},
      {"the map's north-west corner outwards", {1500, 750}, {0, 0}, {{1, 1}}},
  };
  // Both lists are compared as text, so a failure prints the cells of each.
  for (const Case& c : cases)
    EXPECT_EQ(text_of(segment_cells(c.from, c.to)), text_of(c.cells)) << c.what;
}

TEST(SegmentCells, RandomSegmentsStepByTouchingCellsThroughEveryPointInOrder) {
  // The fixed seed makes the generator give the same numbers on every run, so a failure can be
  // repeated.
  std::mt19937 random(13);
  // Short and long segments, some of them on the lattice's grid lines.
  std::uniform_int_distribution<int> any_x(0, kMapWidthUnits);
  std::uniform_int_distribution<int> any_y(0, kMapHeightUnits);
  // As much as three columns or six rows away in either direction, so these segments cross few
  // lines.
  std::uniform_int_distribution<int> near(-9000, 9000);
  std::uniform_int_distribution<int> pick(0, 3);
  // A near end point can fall outside the map, where segment_visits must not be called, so it is
  // pulled back to the edge. This also yields segments that end on the map's edges.
  auto on_map = [](LatticePoint p) {
    p.x = std::clamp(p.x, 0, kMapWidthUnits);
    p.y = std::clamp(p.y, 0, kMapHeightUnits);
    return p;
  };
  for (int round = 0; round < 20000; ++round) {
    const LatticePoint from{any_x(random), any_y(random)};
    LatticePoint to = round % 2 ? LatticePoint{any_x(random), any_y(random)}
                                : on_map({from.x + near(random), from.y + near(random)});
    // Each of these four changes happens in about a quarter of the rounds, independently of the
    // others. The first two make the segment vertical or horizontal, and both together give it no
    // length unless a later one moves the end again.
    if (pick(random) == 0) to.x = from.x;
    if (pick(random) == 0) to.y = from.y;
    // Integer division moves the end to the line at or west of it: 7000 becomes 2 * 3000 = 6000.
    // Random points alone would rarely hit a line or a corner.
    if (pick(random) == 0) to.x = to.x / kUnitsPerColumn * kUnitsPerColumn;
    if (pick(random) == 0) to.y = to.y / kUnitsPerRow * kUnitsPerRow;
    const std::vector<Cell> cells = segment_cells(from, to);
    SCOPED_TRACE(::testing::Message() << from.x << " " << from.y << " -> " << to.x << " " << to.y);
    // front and back below need at least one cell.
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), cell_of_point(from));
    EXPECT_EQ(cells.back(), cell_of_point(to));
    for (std::size_t i = 1; i < cells.size(); ++i)
      ASSERT_EQ(cell_distance(cells[i - 1], cells[i]), 1) << text_of(cells);
    // Points along the segment off every grid line fall in the cells, in the same order.
    std::size_t at = 0;
    // Both ends are left out, as they are compared with cell_of_point above.
    for (int k = 1; k < 64; ++k) {
      const double t = k / 64.0;
      const double x = from.x + t * (to.x - from.x);
      const double y = from.y + t * (to.y - from.y);
      // The distance from the grid line before the point. Close to a line, rounding in x or y
      // could put the point in the wrong cell, so such points are skipped.
      const double off_x = std::fmod(x, kUnitsPerColumn), off_y = std::fmod(y, kUnitsPerRow);
      if (off_x < 1e-6 || off_x > kUnitsPerColumn - 1e-6 || off_y < 1e-6 ||
          off_y > kUnitsPerRow - 1e-6)
        continue;
      // Truncation is enough because coordinates on the map are not negative, and 1 is added
      // because columns and rows count from 1.
      const Cell cell{static_cast<std::int32_t>(x / kUnitsPerColumn) + 1,
                      static_cast<std::int32_t>(y / kUnitsPerRow) + 1};
      while (at < cells.size() && cells[at] != cell) ++at;
      // The index at does not go back between points, so a cell that is missing from the walk or
      // comes too early runs it off the end.
      ASSERT_LT(at, cells.size()) << "t " << t << " " << text_of(cells);
    }
    // A crossing of both a column and a row line at once is one diagonal step, so the steps
    // number at most the lines crossed.
    const std::int64_t lines = std::llabs(to.x / kUnitsPerColumn - from.x / kUnitsPerColumn) +
                               std::llabs(to.y / kUnitsPerRow - from.y / kUnitsPerRow);
    // There is one step less than there are cells. The limit is two above the lines counted from
    // the rounded-down coordinates, so it catches a walk that wanders, not one that is a single
    // step too long.
    EXPECT_LE(static_cast<std::int64_t>(cells.size()) - 1, lines + 2) << text_of(cells);
  }
}

TEST(CellOfEntry, IsTheGridsPlace) {
  // The start cell and two opposite corners of the map pin both axes: swapped or mirrored columns
  // and rows would not give all three.
  EXPECT_EQ(cell_of_entry("JN99JM"), kStartCell);
  EXPECT_EQ(cell_of_entry("JO61AX"), (Cell{1, 1}));
  EXPECT_EQ(cell_of_entry("KN17XA"), (Cell{144, 120}));
  EXPECT_EQ(locator_of({1, 1}), "JO61AX");
  EXPECT_EQ(locator_of(kStartCell), "JN99JM");
}

}  // namespace
}  // namespace hranovo
