// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/area.h"

#include <gtest/gtest.h>

#include <set>

#include "borders/region.h"
#include "borders/trace.h"

namespace hranovo {
namespace {

// Small shapes are checked against exact strings: text_of turns cells, rings or polygons into
// text, so a case fixes the order of the cells, each ring's first corner and its direction as well
// as the contents. Sets too large to spell out, made from the embedded borders or by loops, go
// through polygon_problem instead, which tests properties that any correct result has. list_of
// turns cells into the locator entries that border_area takes, so the tables can be written as
// column and row pairs.
BorderList list_of(const std::vector<Cell>& cells) {
  BorderList list;
  for (const Cell cell : cells) list.push_back(locator_of(cell));
  return list;
}

// Writes the cells in the order given, so comparing the text also checks the column-then-row order
// of border_area.
std::string text_of(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell cell : cells)
    text += "(" + std::to_string(cell.column) + "," + std::to_string(cell.row) + ")";
  return text;
}

// Each corner is followed by a blank and each ring by a bar, so no outlines at all give the empty
// string and two rings never read as one.
std::string text_of(const std::vector<std::vector<GridCorner>>& outlines) {
  std::string text;
  for (const auto& ring : outlines) {
    for (const GridCorner corner : ring)
      text += std::to_string(corner.column_line) + "," + std::to_string(corner.row_line) + " ";
    text += "| ";
  }
  return text;
}

// The diagonal case shows why the flood takes edge steps only: the four edge neighbours of (82,61)
// are all on the border, so the middle counts as inside although the border's cells touch only at
// corners. The row case is open because its ends, rows 60 and 62, are two apart.
TEST(BorderArea, Cases) {
  struct Case {
    const char* what;
    std::vector<Cell> border;
    std::optional<std::string> area;
  } const cases[] = {
      {"a square of 3 by 3 cells around its middle",
       {{82, 60}, {83, 60}, {84, 60}, {84, 61}, {84, 62}, {83, 62}, {82, 62}, {82, 61}},
       "(82,60)(82,61)(82,62)(83,60)(83,61)(83,62)(84,60)(84,61)(84,62)"},
      {"the same square closed on its first cell",
       {{82, 60}, {83, 60}, {84, 60}, {84, 61}, {84, 62}, {83, 62}, {82, 62}, {82, 61}, {82, 60}},
       "(82,60)(82,61)(82,62)(83,60)(83,61)(83,62)(84,60)(84,61)(84,62)"},
      {"diagonal steps around one cell: no edge step leads in",
       {{82, 60}, {83, 61}, {82, 62}, {81, 61}},
       "(81,61)(82,60)(82,61)(82,62)(83,61)"},
      {"a single cell", {{82, 60}}, "(82,60)"},
      {"a line there and back encloses nothing",
       {{82, 60}, {83, 60}, {84, 60}, {83, 60}},
       "(82,60)(83,60)(84,60)"},
      {"not closed", {{82, 60}, {83, 60}, {84, 60}}, std::nullopt},
      {"not closed, by one row", {{82, 60}, {82, 61}, {82, 62}}, std::nullopt},
      {"a ring on the map's corner",
       {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}},
       "(1,1)(1,2)(1,3)(2,1)(2,2)(2,3)(3,1)(3,2)(3,3)"},
  };
  for (const Case& c : cases) {
    const auto area = border_area(list_of(c.border));
    EXPECT_EQ(area.has_value(), c.area.has_value()) << c.what;
    // The check above lets the test go on after a mismatch, so both sides must hold a value before
    // they are dereferenced.
    if (area && c.area) {
      EXPECT_EQ(text_of(*area), *c.area) << c.what;
    }
  }
  // An empty list has no first or last entry to compare; is_closed refuses it before looking at
  // either.
  EXPECT_FALSE(border_area({}).has_value());
}

TEST(BorderArea, OfCzechiaHoldsItsTraceAndIsOnePiece) {
  const BorderList trace = traced_list(trace_country(*builtin_borders().find("CZ"), {}));
  const auto area = border_area(trace);
  ASSERT_TRUE(area.has_value());
  // A gap in the trace would let the flood into the interior and leave little more than the
  // trace's own cells, which this lower bound would show.
  EXPECT_GT(area->size(), 3000u);
  // Border cells are never marked as outside, so each entry on the map must turn up in the area.
  // The binary search relies on the area being sorted, as border_area's loops over columns and
  // then rows leave it.
  for (const std::string& entry : trace)
    EXPECT_TRUE(std::binary_search(area->begin(), area->end(), cell_of_entry(entry)));
  // Each further piece and each hole would add a ring, so a single outline means one piece without
  // holes.
  EXPECT_EQ(cell_outlines(*area).size(), 1u);
}

// Rings start at their westernmost corner, the northernmost of those, because the corners are
// scanned by column line and then row line. In the L the walk goes south from 0,0 straight to 0,2:
// the corner 0,1 between its two western cells is left out, as the direction does not change
// there. The two touching cells share 1,1 but keep a ring each.
TEST(CellOutlines, RunCounterClockwiseAndKeepCornerTouchingCellsApart) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    std::string outlines;
  } const cases[] = {
      {"one cell", {{1, 1}}, "0,0 0,1 1,1 1,0 0,0 | "},
      {"a square",
       {{82, 60}, {82, 61}, {82, 62}, {83, 60}, {83, 61}, {83, 62}, {84, 60}, {84, 61}, {84, 62}},
       "81,59 81,62 84,62 84,59 81,59 | "},
      {"two cells touching at a corner",
       {{1, 1}, {2, 2}},
       "0,0 0,1 1,1 1,0 0,0 | 1,1 1,2 2,2 2,1 1,1 | "},
      {"an L", {{1, 1}, {1, 2}, {2, 2}}, "0,0 0,2 2,2 2,1 1,1 1,0 0,0 | "},
      {"none", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(cell_outlines(c.cells)), c.outlines) << c.what;
}

// The cell in the middle shares no edge with the block, so it is a piece with a shell of its own.
// The hole's ring, 10,10 to 13,13, belongs to the block by piece number and is unaffected by the
// cell lying within it.
TEST(CellPolygons, HolesGoWithThePieceAroundThem) {
  // A 5 x 5 block with a 3 x 3 hole, a cell in the middle of the hole, and a cell far away.
  std::vector<Cell> cells;
  for (int column = 10; column <= 14; ++column)
    for (int row = 10; row <= 14; ++row)
      if (column == 10 || column == 14 || row == 10 || row == 14) cells.push_back({column, row});
  cells.push_back({12, 12});
  cells.push_back({40, 40});
  std::sort(cells.begin(), cells.end());
  std::vector<std::string> polygons;
  for (const auto& rings : cell_polygons(cells)) {
    std::string text;
    for (const auto& ring : rings) text += text_of({ring});
    polygons.push_back(text);
  }
  // Makes the comparison independent of the order in which polygons are found. The order is that
  // of text, so "11," and "39," come before "9,".
  std::sort(polygons.begin(), polygons.end());
  EXPECT_EQ(polygons, (std::vector<std::string>{
                          "11,11 11,12 12,12 12,11 11,11 | ",
                          "39,39 39,40 40,40 40,39 39,39 | ",
                          "9,9 9,14 14,14 14,9 9,9 | 10,10 13,10 13,13 10,13 10,10 | ",
                      }));
}

// The polygons' rings as text, each polygon's rings after one another, polygons apart by " || ".
std::string text_of(const std::vector<std::vector<std::vector<GridCorner>>>& polygons) {
  std::string text;
  // The text of the rings already ends in a bar, so a polygon ends in "| || ".
  for (const auto& rings : polygons) text += text_of(rings) + "|| ";
  return text;
}

// Why polygons are not the simple features of exactly cells: a ring that passes a corner twice,
// a polygon's area other than its cells', or a shell that does not run counter-clockwise.
std::string polygon_problem(const std::vector<std::vector<std::vector<GridCorner>>>& polygons,
                            std::size_t cells) {
  std::int64_t total = 0;  // twice the area, counter-clockwise positive
  for (const auto& rings : polygons) {
    for (std::size_t r = 0; r < rings.size(); ++r) {
      const auto& ring = rings[r];
      // Kept for each ring by itself: a hole may share a corner with the shell or another hole,
      // but one ring may not come back to its own.
      std::set<std::pair<int, int>> corners;
      std::int64_t twice = 0;
      // Stops before the last corner, which repeats the first and would otherwise count as passed
      // twice.
      for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        if (!corners.insert({ring[i].column_line, ring[i].row_line}).second)
          return "a ring passes " + std::to_string(ring[i].column_line) + "," +
                 std::to_string(ring[i].row_line) + " twice";
        // Twice the area by the cross products of neighbouring corners. For the cell 0,0 0,1 1,1
        // 1,0 the four steps give 0, 1, 1 and 0, so 2 for one cell.
        twice += std::int64_t{ring[i + 1].column_line} * ring[i].row_line -
                 std::int64_t{ring[i].column_line} * ring[i + 1].row_line;
      }
      // The first ring is the shell and must be positive; the ones after it are holes and must not
      // be.
      if ((twice > 0) != (r == 0)) return "a ring runs the wrong way";
      total += twice;
    }
  }
  // Holes count negatively. A 3 by 3 block without one corner cell and its middle has a shell of 8
  // cells and a hole of 1, so the total is 14 for 7 cells.
  if (total != 2 * std::int64_t(cells))
    return "the area is " + std::to_string(total / 2.0) + " cells, not " + std::to_string(cells);
  return {};
}

// In the first case both the shell and the hole pass 11,11, each once. The walk stays on sides
// with the same group of cells beyond them, which keeps it from crossing from one ring to the
// other at that corner.
TEST(CellPolygons, ACornerWhereCellsTouchIsAHoleOrTwoParts) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    std::string polygons;
  } const cases[] = {
      // A ring of eight cells without its south-east one: the middle is a hole that touches the
      // outline at the corner where the ring's two ends meet.
      {"a hole touching the shell",
       {{10, 10}, {11, 10}, {12, 10}, {10, 11}, {12, 11}, {10, 12}, {11, 12}},
       "9,9 9,12 11,12 11,11 12,11 12,9 9,9 | 10,10 11,10 11,11 10,11 10,10 | || "},
      // Two holes that touch each other and the shell at corners.
      {"holes touching each other",
       {{10, 10},
        {11, 10},
        {12, 10},
        {13, 10},
        {10, 11},
        {12, 11},
        {13, 11},
        {10, 12},
        {11, 12},
        {13, 12},
        {10, 13},
        {11, 13},
        {12, 13},
        {13, 13}},
       "9,9 9,13 13,13 13,9 9,9 | 10,10 11,10 11,11 10,11 10,10 | "
       "11,11 12,11 12,12 11,12 11,11 | || "},
      {"two cells touching at a corner",
       {{1, 1}, {2, 2}},
       "0,0 0,1 1,1 1,0 0,0 | || 1,1 1,2 2,2 2,1 1,1 | || "},
  };
  for (const Case& c : cases) {
    const auto polygons = cell_polygons(c.cells);
    EXPECT_EQ(text_of(polygons), c.polygons) << c.what;
    // The cell count stands for the expected area, so the cells of a case must be on the map and
    // without duplicates.
    EXPECT_EQ(polygon_problem(polygons, c.cells.size()), "") << c.what;
  }
}

TEST(CellPolygons, AreSimpleForEveryCountryAndRuleAndACheckerboard) {
  std::vector<std::pair<std::string, std::vector<Cell>>> sets;
  for (const Country& country : builtin_borders().countries)
    for (const CellRule rule : {CellRule::kAny, CellRule::kCentre, CellRule::kHalf})
      sets.push_back({country.code + " rule " + std::to_string(int(rule)),
                      region_cells(region_of_country(country), rule).cells});
  std::vector<Cell> checkerboard;  // with a frame round it, so that its holes touch the frame
  // A cell such as (22,22) has missing cells beyond all four of its edges, so it is a polygon of
  // its own and meets its diagonal neighbours at corners, where a walk could take the wrong turn.
  for (int column = 20; column <= 40; ++column)
    for (int row = 20; row <= 40; ++row)
      if (column == 20 || column == 40 || row == 20 || row == 40 || (column + row) % 2 == 0)
        checkerboard.push_back({column, row});
  sets.push_back({"a framed checkerboard", checkerboard});
  std::vector<Cell> whole_map;  // every cell but every other one of the rim
  // Along column 1 and row 1 the cells with an odd sum are missing. The cell (1,1) is thus cut off
  // from the rest and touches (2,2) only at a corner, while a gap such as (1,4) is open to the
  // cells beyond the map and so is a notch, not a hole.
  for (int column = 1; column <= 144; ++column)
    for (int row = 1; row <= 120; ++row)
      if (!((column == 1 || row == 1) && (column + row) % 2 == 1))
        whole_map.push_back({column, row});
  sets.push_back({"the map with a notched rim", whole_map});
  for (const auto& [what, cells] : sets)
    EXPECT_EQ(polygon_problem(cell_polygons(cells), cells.size()), "") << what;
}

}  // namespace
}  // namespace hranovo
