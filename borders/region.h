// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "borders/borderdata.h"
#include "borders/cells.h"

namespace hranovo {

// A place in the map's lattice units before it is clipped and rounded: x east of 12° E and y
// south of 52° N, in tenths of an arc-second; any value, on the map or off it.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

// The place of longitude, latitude (degrees) in lattice units.
PlanePoint plane_point_of(double longitude, double latitude);

// A polygon: its outer ring, then its holes, each without its closing point, in any direction.
using PlanePolygon = std::vector<std::vector<PlanePoint>>;

// ring clipped to the map's rectangle and put on the lattice as the built-in borders are: the
// segments that the clip laid along the map's edge are marked, and of repeated points the later
// one stays; points that are not finite are left out. Empty when fewer than three points are
// left.
BorderRing clip_to_map(const std::vector<PlanePoint>& ring);

// True iff ring has a segment that is a border, not one along the map's edge.
bool has_border(const BorderRing& ring);

// Polygons on the map whose rings do not cross: every outer ring runs counter-clockwise on the
// map and every hole clockwise, so the region lies to the left of each ring.
struct Region {
  std::vector<BorderRing> rings;
};

// The area of polygons as they are, on the map or off it, or of their part on the map alone, on
// the sphere of radius kEarthRadiusKm, in km²: each polygon's outer ring less its holes, every
// edge a straight line in longitude and latitude. The polygons are valid: their rings do not
// cross.
double plane_polygons_km2(const std::vector<PlanePolygon>& polygons, bool on_the_map_only = false);

// The polygons clipped to the map, their rings turned to run as a region's do.
Region region_of_polygons(const std::vector<PlanePolygon>& polygons);

// A country's rings as a region: a ring inside an odd number of the others is a hole.
Region region_of_country(const Country& country);

// The rings of region that have a border on the map, to be traced and compared as a country's.
Country country_of_region(const Region& region, std::string code, std::string name);

// Which cells of the map a region holds.
enum class CellRule {
  kAny,     // every cell it touches: a ring passes through it or its centre lies inside
  kCentre,  // the cell's centre lies inside
  kHalf,    // at least half of the cell lies inside, measured in longitude and latitude
};

struct RegionCells {
  std::vector<Cell> cells;  // column by column from the west, each from the north
  double cells_km2 = 0;     // the cells' area on the sphere
  double region_km2 = 0;    // the region's own area on the map, on the same sphere
};

// The cells of region by rule, with their area and the region's on the sphere of radius
// kEarthRadiusKm. A ring's edges are straight lines in longitude and latitude.
RegionCells region_cells(const Region& region, CellRule rule);

// The area of a cell on the sphere, in km².
double cell_area_km2(Cell cell);

}  // namespace hranovo
