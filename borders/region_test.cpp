// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "borders/area.h"
#include "borders/trace.h"
#include "grid/geo.h"
#include "grid/grid.h"

namespace hranovo {
namespace {

constexpr std::int32_t kW = kUnitsPerColumn, kH = kUnitsPerRow;

// A rectangle in lattice units, counter-clockwise or clockwise on the map as given.
std::vector<PlanePoint> rectangle(double left, double top, double right, double bottom,
                                  bool counter_clockwise = true) {
  std::vector<PlanePoint> ring{{left, top}, {left, bottom}, {right, bottom}, {right, top}};
  if (!counter_clockwise) std::reverse(ring.begin(), ring.end());
  return ring;
}

std::set<Cell> cell_set(const std::vector<Cell>& cells) { return {cells.begin(), cells.end()}; }

// The cells of the column and row ranges, from 1.
std::set<Cell> block(int first_column, int last_column, int first_row, int last_row) {
  std::set<Cell> cells;
  for (int column = first_column; column <= last_column; ++column)
    for (int row = first_row; row <= last_row; ++row) cells.insert({column, row});
  return cells;
}

TEST(ClipToMap, MarksTheSegmentsAlongTheMapsEdgeAndDropsRepeats) {
  // A square over the map's north-west corner: only its east and south sides are borders.
  const BorderRing ring = clip_to_map(rectangle(-1000, -1000, 4000, 2000.2));
  ASSERT_EQ(ring.points.size(), 4u);
  int borders = 0;
  for (std::size_t i = 0; i < ring.points.size(); ++i) {
    const LatticePoint a = ring.points[i], b = ring.points[(i + 1) % ring.points.size()];
    const bool on_edge = (a.x == 0 && b.x == 0) || (a.y == 0 && b.y == 0);
    EXPECT_EQ(ring.along_edge[i], on_edge) << i;
    borders += !on_edge;
  }
  EXPECT_EQ(borders, 2);
  EXPECT_TRUE(std::find(ring.points.begin(), ring.points.end(), LatticePoint{4000, 2000}) !=
              ring.points.end());
  EXPECT_TRUE(clip_to_map(rectangle(-5000, -5000, -1000, -1000)).points.empty());
  // Points closer than the lattice's unit fall together.
  EXPECT_TRUE(clip_to_map({{10, 10}, {10.2, 10.1}, {10.3, 9.9}}).points.empty());
  // Points that lie nowhere go; the others keep their ring.
  const double nan = std::nan(""), inf = HUGE_VAL;
  const BorderRing finite =
      clip_to_map({{100, 100}, {nan, 5}, {200, 100}, {inf, -inf}, {200, 300}, {5, nan}});
  EXPECT_EQ(finite.points, (std::vector<LatticePoint>{{100, 100}, {200, 100}, {200, 300}}));
}

TEST(RegionCells, RulesOnASquareWithAHole) {
  // The outer ring 0.4 of a cell into columns and rows 11 and 20; the hole covers cell (15, 15)
  // and 0.6 of each cell beside it. Given clockwise and counter-clockwise, to be turned.
  const PlanePolygon polygon{rectangle(10.6 * kW, 10.6 * kH, 19.4 * kW, 19.4 * kH, false),
                             rectangle(13.4 * kW, 13.4 * kH, 15.6 * kW, 15.6 * kH, true)};
  const Region region = region_of_polygons({polygon});
  ASSERT_EQ(region.rings.size(), 2u);

  // Every touched cell but the one wholly in the hole.
  std::set<Cell> any = block(11, 20, 11, 20);
  any.erase({15, 15});
  // The centres of the rim are outside, and so are those of the hole's nine cells.
  std::set<Cell> centre = block(12, 19, 12, 19);
  for (const Cell cell : block(14, 16, 14, 16)) centre.erase(cell);
  // The hole takes 0.36 of its corner cells, 0.6 of its side cells.
  std::set<Cell> half = centre;
  half.insert({{14, 14}, {14, 16}, {16, 14}, {16, 16}});

  EXPECT_EQ(cell_set(region_cells(region, CellRule::kAny).cells), any);
  EXPECT_EQ(cell_set(region_cells(region, CellRule::kCentre).cells), centre);
  EXPECT_EQ(cell_set(region_cells(region, CellRule::kHalf).cells), half);
}

TEST(RegionCells, AreasOnTheSphere) {
  // One cell exactly: the region's area is the cell's.
  const Region one = region_of_polygons({{rectangle(30 * kW, 40 * kH, 31 * kW, 41 * kH)}});
  const RegionCells cells = region_cells(one, CellRule::kHalf);
  ASSERT_EQ(cells.cells.size(), 1u);
  EXPECT_EQ(cells.cells.front(), (Cell{31, 41}));
  EXPECT_NEAR(cells.region_km2, cell_area_km2({31, 41}), 1e-6);
  EXPECT_NEAR(cells.cells_km2, cell_area_km2({31, 41}), 1e-9);
  // The whole map: R² · 12° · (sin 52° - sin 47°).
  const double pi = std::acos(-1.0);
  const double map_km2 = kEarthRadiusKm * kEarthRadiusKm * (12 * pi / 180) *
                         (std::sin(52 * pi / 180) - std::sin(47 * pi / 180));
  const Region map = region_of_polygons({{rectangle(-10, -10, 432010, 180010)}});
  const RegionCells all = region_cells(map, CellRule::kCentre);
  EXPECT_EQ(all.cells.size(), std::size_t{kCellCount});
  EXPECT_NEAR(all.region_km2, map_km2, 1e-6 * map_km2);
  EXPECT_NEAR(all.cells_km2, map_km2, 1e-6 * map_km2);
}

// The area of polygons as they are, also where they reach beyond the map: a band of latitude
// has R² · Δλ · (sin φ1 - sin φ2), a hole takes its part away, and a ring's direction is no matter.
TEST(PlanePolygons, AreaOnTheSphereOnAndOffTheMap) {
  const double pi = std::acos(-1.0);
  const auto band = [pi](double degrees_east, double north, double south) {
    return kEarthRadiusKm * kEarthRadiusKm * (degrees_east * pi / 180) *
           (std::sin(north * pi / 180) - std::sin(south * pi / 180));
  };
  // From 12° E to 24° E and 60° N to 40° N: the map and far beyond it, to the north and south.
  const double unit = 36000;  // a degree
  const PlanePolygon beyond{rectangle(0, -8 * unit, 12 * unit, 12 * unit)};
  EXPECT_NEAR(plane_polygons_km2({beyond}), band(12, 60, 40), 1e-9 * band(12, 60, 40));
  PlanePolygon reversed = beyond;
  std::reverse(reversed[0].begin(), reversed[0].end());
  EXPECT_NEAR(plane_polygons_km2({reversed}), band(12, 60, 40), 1e-9 * band(12, 60, 40));
  PlanePolygon holed = beyond;
  holed.push_back(rectangle(0, 0, 12 * unit, 5 * unit));  // the map's band
  EXPECT_NEAR(plane_polygons_km2({holed}), band(12, 60, 40) - band(12, 52, 47), 1e-6);
  EXPECT_EQ(plane_polygons_km2({}), 0);

  // Of each, its part on the map: all of the map, none of it (the hole is the map), and a
  // triangle whose corner the map's west edge cuts off.
  EXPECT_NEAR(plane_polygons_km2({beyond}, true), band(12, 52, 47), 1e-9 * band(12, 52, 47));
  EXPECT_NEAR(plane_polygons_km2({reversed}, true), band(12, 52, 47), 1e-9 * band(12, 52, 47));
  EXPECT_NEAR(plane_polygons_km2({holed}, true), 0, 1e-6);
  const PlanePolygon triangle{{{-unit, 0}, {unit, 0}, {unit, 2 * unit}}};
  const PlanePolygon its_part{{{0, 0}, {unit, 0}, {unit, 2 * unit}, {0, unit}}};
  EXPECT_NEAR(plane_polygons_km2({triangle}, true), plane_polygons_km2({its_part}), 1e-9);
  EXPECT_LT(plane_polygons_km2({triangle}, true), plane_polygons_km2({triangle}));
}

// ---- Figures for the built-in countries, worked out cell by cell by other means.

// Even-odd: is point inside the rings?
bool inside(double x, double y, const std::vector<BorderRing>& rings) {
  bool in = false;
  for (const BorderRing& ring : rings) {
    const std::size_t n = ring.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const LatticePoint a = ring.points[i], b = ring.points[(i + 1) % n];
      if ((a.y > y) == (b.y > y)) continue;
      if (x < a.x + (y - a.y) * double(b.x - a.x) / (b.y - a.y)) in = !in;
    }
  }
  return in;
}

// The area of the rings inside the cell's rectangle: each ring clipped to it by
// Sutherland-Hodgman, then the shoelace formula; even-odd rings, so holes subtract.
double area_in_cell(Cell cell, const std::vector<BorderRing>& rings) {
  const double left = (cell.column - 1) * double(kW), right = left + kW;
  const double top = (cell.row - 1) * double(kH), bottom = top + kH;
  double total = 0;
  for (const BorderRing& ring : rings) {
    std::vector<std::pair<double, double>> poly;
    for (const LatticePoint p : ring.points) poly.emplace_back(p.x, p.y);
    // Clip against each side: keep where side(p) >= 0.
    for (int side = 0; side < 4; ++side) {
      const auto value = [&](const std::pair<double, double>& p) {
        switch (side) {
          case 0:
            return p.first - left;
          case 1:
            return right - p.first;
          case 2:
            return p.second - top;
          default:
            return bottom - p.second;
        }
      };
      std::vector<std::pair<double, double>> out;
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto a = poly[i], b = poly[(i + 1) % poly.size()];
        const double va = value(a), vb = value(b);
        if (va >= 0) out.push_back(a);
        if ((va >= 0) != (vb >= 0)) {
          const double t = va / (va - vb);
          out.emplace_back(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
        }
      }
      poly = std::move(out);
    }
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const auto a = poly[i], b = poly[(i + 1) % poly.size()];
      twice += a.first * b.second - b.first * a.second;
    }
    total += std::abs(twice) / 2;
  }
  return total / (double(kW) * kH);
}

class CountryCells : public ::testing::TestWithParam<const char*> {};

TEST_P(CountryCells, CentreAndHalfMatchACellByCellCount) {
  const Country& country = *builtin_borders().find(GetParam());
  const Region region = region_of_country(country);
  std::set<Cell> centre, half;
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      const Cell cell{column, row};
      if (inside((column - 0.5) * kW, (row - 0.5) * kH, country.rings)) centre.insert(cell);
      if (area_in_cell(cell, country.rings) >= 0.5) half.insert(cell);
    }
  }
  EXPECT_EQ(cell_set(region_cells(region, CellRule::kCentre).cells), centre);
  EXPECT_EQ(cell_set(region_cells(region, CellRule::kHalf).cells), half);
}

TEST_P(CountryCells, AnyIsTheAreaOfTheTrace) {
  const Country& country = *builtin_borders().find(GetParam());
  const auto traced = border_area(traced_list(trace_country(country, {})));
  ASSERT_TRUE(traced.has_value());
  EXPECT_EQ(cell_set(region_cells(region_of_country(country), CellRule::kAny).cells),
            cell_set(*traced));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, CountryCells, ::testing::Values("CZ", "SK"));

TEST(RegionCells, CzechiaFigures) {
  const Region region = region_of_country(*builtin_borders().find("CZ"));
  const RegionCells any = region_cells(region, CellRule::kAny);
  EXPECT_EQ(any.cells.size(), 3041u);
  EXPECT_NEAR(any.cells_km2, 84359, 1);
  EXPECT_NEAR(any.region_km2, 78615, 1);
}

}  // namespace
}  // namespace hranovo
