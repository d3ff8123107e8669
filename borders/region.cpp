// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>

#include "grid/geo.h"
#include "grid/grid.h"

namespace hranovo {

namespace {

constexpr double kUnitsPerDegree = 36000.0;  // tenths of an arc-second

// A ring's vertex while it is clipped; edge says that the segment from it to the next vertex
// runs along the clip.
struct Vertex {
  double x = 0;
  double y = 0;
  bool edge = false;
};

using Ring = std::vector<Vertex>;

// One pass of Sutherland-Hodgman: keeps the part of ring where inside(v) holds. The points that
// the cut makes get the coordinate of the cut line exactly.
template <typename Inside, typename Cut>
Ring clip(const Ring& ring, Inside inside, Cut cut) {
  Ring out;
  out.reserve(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vertex& from = ring[i];
    const Vertex& to = ring[i + 1 == ring.size() ? 0 : i + 1];
    const bool from_in = inside(from);
    const bool to_in = inside(to);
    if (from_in) out.push_back(from);
    if (from_in && !to_in) {
      Vertex leaving = cut(from, to);
      leaving.edge = true;  // up to where the ring comes back in, along the cut line
      out.push_back(leaving);
    } else if (!from_in && to_in) {
      Vertex entering = cut(from, to);
      entering.edge = from.edge;
      out.push_back(entering);
    }
  }
  return out;
}

Vertex cut_at_x(const Vertex& a, const Vertex& b, double x) {
  const double t = (x - a.x) / (b.x - a.x);
  return Vertex{x, a.y + t * (b.y - a.y), false};
}

Vertex cut_at_y(const Vertex& a, const Vertex& b, double y) {
  const double t = (y - a.y) / (b.y - a.y);
  return Vertex{a.x + t * (b.x - a.x), y, false};
}

// Twice the ring's signed area with y growing southwards: above 0 for a ring that runs
// clockwise on the map.
std::int64_t clockwise_area(const BorderRing& ring) {
  std::int64_t sum = 0;
  const std::size_t n = ring.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LatticePoint a = ring.points[i];
    const LatticePoint b = ring.points[i + 1 == n ? 0 : i + 1];
    sum += std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y;
  }
  return sum;
}

// The ring run the other way round: the same segments, each from its other end.
void reverse_ring(BorderRing& ring) {
  const std::size_t n = ring.points.size();
  std::vector<bool> along_edge(n);
  // The reversed segment i runs from points[n-1-i] to points[n-2-i]: the old segment n-2-i.
  for (std::size_t i = 0; i < n; ++i) along_edge[i] = ring.along_edge[(2 * n - 2 - i) % n];
  std::reverse(ring.points.begin(), ring.points.end());
  ring.along_edge = std::move(along_edge);
}

// True iff point lies inside ring by the even-odd rule.
bool inside_ring(LatticePoint point, const BorderRing& ring) {
  bool inside = false;
  const std::size_t n = ring.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LatticePoint a = ring.points[i];
    const LatticePoint b = ring.points[i + 1 == n ? 0 : i + 1];
    if ((a.y < point.y) == (b.y < point.y)) continue;
    const double x = a.x + double(point.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > point.x) inside = !inside;
  }
  return inside;
}

// Turns ring to run counter-clockwise on the map when outer, clockwise when a hole.
void orient(BorderRing& ring, bool outer) {
  if ((clockwise_area(ring) < 0) != outer) reverse_ring(ring);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// sin(49.5° + d) for d (radians) within the map's 2.5° either side, by the sum formula with the
// Taylor series of sin d and cos d, which are exact to double precision there: a region's edges
// are many, and this is several times quicker than std::sin.
double sin_on_map(double d) {
  static const double sin_middle = std::sin(radians(49.5));
  static const double cos_middle = std::cos(radians(49.5));
  const double d2 = d * d;
  const double sin_d = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
  const double cos_d = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30 * (1 - d2 / 56)));
  return sin_middle * cos_d + cos_middle * sin_d;
}

// -∫ sin φ dλ along a straight edge in longitude and latitude, in radians: the edge's share of a
// region's area on the unit sphere, by Green's theorem for a ring that runs as a region's do
// (counter-clockwise in longitude and latitude too). Both ends lie on the map.
double edge_area(LatticePoint a, LatticePoint b) {
  constexpr double kRadiansPerUnit = std::numbers::pi / 180.0 / kUnitsPerDegree;
  const double longitudes = (b.x - a.x) * kRadiansPerUnit;
  // The middle's latitude from 49.5° (y = 90000), and half the edge's rise in latitude.
  const double middle = (90000.0 - (a.y + b.y) / 2.0) * kRadiansPerUnit;
  const double half = (a.y - b.y) / 2.0 * kRadiansPerUnit;
  // (cos φa - cos φb) / (φb - φa) · Δλ = sin φmiddle · (sin h / h) · Δλ, for a parallel too.
  const double h2 = half * half;
  const double sinc = 1 - h2 / 6 * (1 - h2 / 20 * (1 - h2 / 42));
  return -longitudes * sin_on_map(middle) * sinc;
}

// Turns each row of values from first_row to last_row (from 0), width to a row, into its sums
// from the west.
template <typename T>
void sum_rows(std::vector<T>& values, int width, int first_row, int last_row) {
  for (std::size_t start = std::size_t(first_row) * std::size_t(width);
       start <= std::size_t(last_row) * std::size_t(width); start += std::size_t(width)) {
    T sum = 0;
    for (std::size_t i = start; i < start + std::size_t(width); ++i) {
      sum += values[i];
      values[i] = sum;
    }
  }
}

// The signed share of each cell that the rings cover, from the edges that cross the cells: each
// edge adds, in every row it crosses, what of the row lies east of it, as differences along the
// row; their sums from the west are the shares. Rings that run as a region's do give 0 outside,
// 1 inside.
class Coverage {
 public:
  Coverage() : sums_(std::size_t{kRows} * kWidth, 0.0) {}

  void add_edge(LatticePoint from, LatticePoint to) {
    if (from.y == to.y) return;
    double sign = 1;
    if (from.y > to.y) {
      std::swap(from, to);
      sign = -1;
    }
    const double x0 = from.x / double{kUnitsPerColumn}, y0 = from.y / double{kUnitsPerRow};
    const double x1 = to.x / double{kUnitsPerColumn}, y1 = to.y / double{kUnitsPerRow};
    const double slope = (x1 - x0) / (y1 - y0);
    for (int row = std::min(int(y0), kRows - 1); row < y1 && row < kRows; ++row) {
      const double top = std::max(y0, double(row));
      const double bottom = std::min(y1, double(row + 1));
      if (bottom <= top) continue;
      add_in_row(row, x0 + (top - y0) * slope, x0 + (bottom - y0) * slope, sign * (bottom - top));
    }
  }

  // The share of the cell in column and row from 0, after every edge and finish for its row.
  void finish(int first_row, int last_row) { sum_rows(sums_, kWidth, first_row, last_row); }
  double share(int column, int row) const { return sums_[std::size_t(row) * kWidth + column]; }

 private:
  static constexpr int kWidth = kColumns + 2;  // the map's east edge and one beyond

  // A piece of an edge within one row, from x a to x b in columns, height the row's part it
  // spans (below 0 for an edge running north).
  void add_in_row(int row, double a, double b, double height) {
    if (a > b) std::swap(a, b);
    double* sums = &sums_[std::size_t(row) * kWidth];
    const int first = std::clamp(int(a), 0, kColumns);
    const int last = std::clamp(int(b), 0, kColumns);
    if (first == last) {
      add_in_cell(sums, first, (a + b) / 2 - first, height);
      return;
    }
    const double per_column = height / (b - a);
    for (int column = first; column <= last; ++column) {
      const double from = std::max(a, double(column));
      const double to = std::min(b, double(column + 1));
      if (to > from) add_in_cell(sums, column, (from + to) / 2 - column, per_column * (to - from));
    }
  }

  // A piece within one cell at mean distance offset from its west side: the cell holds what of
  // it lies east of the piece, every cell further east all of height.
  static void add_in_cell(double* sums, int column, double offset, double height) {
    sums[column] += height * (1 - offset);
    sums[column + 1] += height * offset;
  }

  std::vector<double> sums_;
};

// Which cells' centres lie inside the rings: each edge that crosses a row's line of centres adds
// its direction at the first centre east of it; the sums from the west are the winding numbers.
class Centres {
 public:
  Centres() : windings_(std::size_t{kRows} * kWidth, 0) {}

  void add_edge(LatticePoint from, LatticePoint to) {
    if (from.y == to.y) return;
    int direction = 1;
    if (from.y > to.y) {
      std::swap(from, to);
      direction = -1;
    }
    // The rows whose centre line y = 750 + 1500 r lies in (from.y, to.y].
    const int first =
        from.y < kUnitsPerRow / 2 ? 0 : (from.y - kUnitsPerRow / 2) / kUnitsPerRow + 1;
    for (int row = first; row < kRows; ++row) {
      const std::int64_t y = kUnitsPerRow / 2 + std::int64_t{kUnitsPerRow} * row;
      if (y <= from.y) continue;
      if (y > to.y) break;
      const double x = from.x + double(y - from.y) * (to.x - from.x) / (to.y - from.y);
      // The first centre 1500 + 3000 c east of x.
      const int column = std::clamp(
          int(std::floor((x - kUnitsPerColumn / 2.0) / kUnitsPerColumn)) + 1, 0, kColumns);
      windings_[std::size_t(row) * kWidth + column] += direction;
    }
  }

  void finish(int first_row, int last_row) { sum_rows(windings_, kWidth, first_row, last_row); }
  bool inside(int column, int row) const {
    return windings_[std::size_t(row) * kWidth + column] > 0;
  }

 private:
  static constexpr int kWidth = kColumns + 1;
  std::vector<int> windings_;
};

std::size_t index_of(Cell cell) {
  return std::size_t(cell.column - 1) * kRows + std::size_t(cell.row - 1);
}

// Marks every cell that the segment passes through.
void mark_segment(LatticePoint from, LatticePoint to, std::vector<bool>& marked) {
  const Cell a = cell_of_point(from);
  if (a == cell_of_point(to)) {
    marked[index_of(a)] = true;
    return;
  }
  for (const Cell cell : segment_cells(from, to)) marked[index_of(cell)] = true;
}

}  // namespace

PlanePoint plane_point_of(double longitude, double latitude) {
  return {(longitude - 12.0) * kUnitsPerDegree, (52.0 - latitude) * kUnitsPerDegree};
}

BorderRing clip_to_map(const std::vector<PlanePoint>& given) {
  constexpr double width = kMapWidthUnits, height = kMapHeightUnits;
  // A point that is not a number, or is infinitely far, lies nowhere: it goes.
  const auto finite = [](const PlanePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  std::vector<PlanePoint> kept;
  const bool all_finite = std::all_of(given.begin(), given.end(), finite);
  if (!all_finite) std::copy_if(given.begin(), given.end(), std::back_inserter(kept), finite);
  const std::vector<PlanePoint>& points = all_finite ? given : kept;
  double west = 0, east = 0, north = 0, south = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PlanePoint p = points[i];
    west = i == 0 ? p.x : std::min(west, p.x);
    east = i == 0 ? p.x : std::max(east, p.x);
    north = i == 0 ? p.y : std::min(north, p.y);
    south = i == 0 ? p.y : std::max(south, p.y);
  }
  // Only the map's sides that the ring crosses cut it; a ring within the map stays as it is.
  Ring ring;
  const bool cut = west < 0 || east > width || north < 0 || south > height;
  if (cut) {
    ring.reserve(points.size());
    for (const PlanePoint& point : points) ring.push_back({point.x, point.y, false});
    if (west < 0)
      ring = clip(
          ring, [](const Vertex& v) { return v.x >= 0; },
          [](const Vertex& a, const Vertex& b) { return cut_at_x(a, b, 0); });
    if (east > width)
      ring = clip(
          ring, [](const Vertex& v) { return v.x <= width; },
          [](const Vertex& a, const Vertex& b) { return cut_at_x(a, b, width); });
    if (north < 0)
      ring = clip(
          ring, [](const Vertex& v) { return v.y >= 0; },
          [](const Vertex& a, const Vertex& b) { return cut_at_y(a, b, 0); });
    if (south > height)
      ring = clip(
          ring, [](const Vertex& v) { return v.y <= height; },
          [](const Vertex& a, const Vertex& b) { return cut_at_y(a, b, height); });
  }

  // On the lattice, a point equal to the next one goes: the segment from it has no length.
  const std::size_t n = cut ? ring.size() : points.size();
  const auto lattice = [&](std::size_t i) {
    const double x = cut ? ring[i].x : points[i].x, y = cut ? ring[i].y : points[i].y;
    return LatticePoint{std::int32_t(std::round(x)), std::int32_t(std::round(y))};
  };
  BorderRing result;
  result.points.reserve(n);
  result.along_edge.reserve(n);
  LatticePoint next = n == 0 ? LatticePoint{} : lattice(0);
  const LatticePoint first = next;
  for (std::size_t i = 0; i < n; ++i) {
    const LatticePoint point = next;
    next = i + 1 == n ? first : lattice(i + 1);
    if (point == next) continue;
    result.points.push_back(point);
    result.along_edge.push_back(cut && ring[i].edge);
  }
  if (result.points.size() < 3) return {};
  return result;
}

bool has_border(const BorderRing& ring) {
  return std::find(ring.along_edge.begin(), ring.along_edge.end(), false) != ring.along_edge.end();
}

namespace {

// ring cut to the half-plane where inside(point) holds, the cut's points on its edge found by
// cross(a, b) (Sutherland and Hodgman). Where the ring leaves and comes back, the piece along the
// edge goes there and back, which adds no area.
template <typename Inside, typename Cross>
std::vector<PlanePoint> cut(const std::vector<PlanePoint>& ring, const Inside& inside,
                            const Cross& cross) {
  std::vector<PlanePoint> kept;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PlanePoint a = ring[i], b = ring[(i + 1) % ring.size()];
    if (inside(a)) kept.push_back(a);
    if (inside(a) != inside(b)) kept.push_back(cross(a, b));
  }
  return kept;
}

// The part of ring on the map's rectangle, exactly, without the lattice's rounding.
std::vector<PlanePoint> on_the_map(std::vector<PlanePoint> ring) {
  const auto at_x = [](double x) {
    return [x](PlanePoint a, PlanePoint b) {
      return PlanePoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
  };
  const auto at_y = [](double y) {
    return [y](PlanePoint a, PlanePoint b) {
      return PlanePoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
  };
  ring = cut(
      ring, [](PlanePoint p) { return p.x >= 0; }, at_x(0));
  ring = cut(
      ring, [](PlanePoint p) { return p.x <= kMapWidthUnits; }, at_x(kMapWidthUnits));
  ring = cut(
      ring, [](PlanePoint p) { return p.y >= 0; }, at_y(0));
  return cut(
      ring, [](PlanePoint p) { return p.y <= kMapHeightUnits; }, at_y(kMapHeightUnits));
}

}  // namespace

double plane_polygons_km2(const std::vector<PlanePolygon>& polygons, bool on_the_map_only) {
  constexpr double kRadiansPerUnit = std::numbers::pi / 180.0 / kUnitsPerDegree;
  // -∫ sin φ dλ around a ring, as edge_area, for edges at any latitude.
  const auto ring_area = [](const std::vector<PlanePoint>& ring) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const PlanePoint a = ring[i], b = ring[(i + 1) % ring.size()];
      const double longitudes = (b.x - a.x) * kRadiansPerUnit;
      const double from = std::numbers::pi / 180.0 * 52.0 - a.y * kRadiansPerUnit;
      const double to = std::numbers::pi / 180.0 * 52.0 - b.y * kRadiansPerUnit;
      sum -= std::abs(to - from) < 1e-12
                 ? longitudes * std::sin(from)
                 : longitudes * (std::cos(from) - std::cos(to)) / (to - from);
    }
    return std::abs(sum);
  };
  double area = 0;
  for (const PlanePolygon& polygon : polygons)
    for (std::size_t i = 0; i < polygon.size(); ++i)
      area += (i == 0 ? 1 : -1) * ring_area(on_the_map_only ? on_the_map(polygon[i]) : polygon[i]);
  return area * kEarthRadiusKm * kEarthRadiusKm;
}

Region region_of_polygons(const std::vector<PlanePolygon>& polygons) {
  Region region;
  for (const PlanePolygon& polygon : polygons) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      BorderRing ring = clip_to_map(polygon[i]);
      if (ring.points.empty() || clockwise_area(ring) == 0) continue;
      orient(ring, i == 0);
      region.rings.push_back(std::move(ring));
    }
  }
  return region;
}

Region region_of_country(const Country& country) {
  Region region{country.rings};
  for (std::size_t i = 0; i < region.rings.size(); ++i) {
    bool outer = true;
    for (std::size_t j = 0; j < country.rings.size(); ++j)
      if (j != i && inside_ring(country.rings[i].points.front(), country.rings[j])) outer = !outer;
    orient(region.rings[i], outer);
  }
  return region;
}

Country country_of_region(const Region& region, std::string code, std::string name) {
  Country country{std::move(code), std::move(name), {}};
  for (const BorderRing& ring : region.rings)
    if (has_border(ring)) country.rings.push_back(ring);
  return country;
}

double cell_area_km2(Cell cell) {
  const GeoBox box = cell_box(cell.column, cell.row);
  return kEarthRadiusKm * kEarthRadiusKm * radians(box.east - box.west) *
         (std::sin(radians(box.north)) - std::sin(radians(box.south)));
}

RegionCells region_cells(const Region& region, CellRule rule) {
  RegionCells result;
  // Only the cells within the rings' bounds can be held: the work stays within them, which
  // makes the many small regions of a layer of districts cheap.
  int first_column = kColumns, last_column = 1, first_row = kRows, last_row = 1;
  for (const BorderRing& ring : region.rings) {
    for (const LatticePoint point : ring.points) {
      first_column = std::min(first_column, std::max(1, point.x / kUnitsPerColumn));
      last_column = std::max(last_column, std::min(kColumns, point.x / kUnitsPerColumn + 1));
      first_row = std::min(first_row, std::max(1, point.y / kUnitsPerRow));
      last_row = std::max(last_row, std::min(kRows, point.y / kUnitsPerRow + 1));
    }
  }
  if (first_column > last_column || first_row > last_row) return result;
  std::optional<Coverage> coverage;
  std::optional<Centres> centres;
  if (rule == CellRule::kHalf)
    coverage.emplace();
  else
    centres.emplace();
  std::vector<bool> touched(rule == CellRule::kAny ? kCellCount : 0);
  double area = 0;
  for (const BorderRing& ring : region.rings) {
    const std::size_t n = ring.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const LatticePoint from = ring.points[i];
      const LatticePoint to = ring.points[i + 1 == n ? 0 : i + 1];
      area += edge_area(from, to);
      switch (rule) {
        case CellRule::kAny:
          mark_segment(from, to, touched);
          centres->add_edge(from, to);
          break;
        case CellRule::kCentre:
          centres->add_edge(from, to);
          break;
        case CellRule::kHalf:
          coverage->add_edge(from, to);
          break;
      }
    }
  }
  result.region_km2 = area * kEarthRadiusKm * kEarthRadiusKm;
  if (coverage) coverage->finish(first_row - 1, last_row - 1);
  if (centres) centres->finish(first_row - 1, last_row - 1);
  for (int column = first_column; column <= last_column; ++column) {
    for (int row = first_row; row <= last_row; ++row) {
      const Cell cell{column, row};
      bool held = false;
      switch (rule) {
        case CellRule::kAny:
          held = touched[index_of(cell)] || centres->inside(column - 1, row - 1);
          break;
        case CellRule::kCentre:
          held = centres->inside(column - 1, row - 1);
          break;
        case CellRule::kHalf:
          // A share computed from many edges may fall short of an exact half by a rounding.
          held = coverage->share(column - 1, row - 1) >= 0.5 - 1e-9;
          break;
      }
      if (!held) continue;
      result.cells.push_back(cell);
      result.cells_km2 += cell_area_km2(cell);
    }
  }
  return result;
}

}  // namespace hranovo
