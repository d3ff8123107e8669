// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/compare.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "borders/trace.h"
#include "grid/geo.h"

namespace hranovo {

namespace {

// The nearest of cells to cell, in cells, and the nearest centre in km; INT64_MAX and infinity
// when there are none.
struct Nearest {
  std::int64_t cells = INT64_MAX;
  double km = INFINITY;
};

Nearest nearest_of(Cell cell, const std::vector<Cell>& cells) {
  Nearest nearest;
  for (const Cell other : cells) {
    nearest.cells = std::min(nearest.cells, cell_distance(cell, other));
    nearest.km = std::min(nearest.km, centre_distance_km(cell, other));
  }
  return nearest;
}

// Within tolerance of any of cells.
bool within(Cell cell, const std::vector<Cell>& cells, std::int64_t tolerance) {
  return std::any_of(cells.begin(), cells.end(),
                     [&](Cell other) { return cell_distance(cell, other) <= tolerance; });
}

}  // namespace

double centre_distance_km(Cell a, Cell b) {
  const GeoPoint p = cell_centre(a.column, a.row);
  const GeoPoint q = cell_centre(b.column, b.row);
  const double radians = std::numbers::pi / 180;
  const double dlat = (q.latitude - p.latitude) * radians;
  const double dlon = (q.longitude - p.longitude) * radians;
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(p.latitude * radians) * std::cos(q.latitude * radians) *
                       std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

Comparison compare_border(const BorderList& list, const Country& country, std::int64_t tolerance) {
  // The real border's cells, ring by ring in trace order, each once, where each ring's begin
  // (and the last's end), and the cells by the map's edge.
  std::vector<Cell> border;
  std::vector<std::size_t> ring_begins;
  std::vector<Cell> edge;
  {
    std::set<Cell> seen;
    std::vector<std::vector<TracedCell>> traces;
    for (std::size_t ring = 0; ring < country.rings.size(); ++ring)
      traces.push_back(trace_country(country, TraceOptions{false, false, ring}));
    for (const std::vector<TracedCell>& trace : traces) {
      ring_begins.push_back(border.size());
      for (const TracedCell& entry : trace)
        if (entry.kind == TracedKind::kBorder && seen.insert(entry.cell).second)
          border.push_back(entry.cell);
    }
    ring_begins.push_back(border.size());
    for (const std::vector<TracedCell>& trace : traces)
      for (const TracedCell& entry : trace)
        if (entry.kind == TracedKind::kEdge && seen.insert(entry.cell).second)
          edge.push_back(entry.cell);
  }

  // A border away from the start cell needs a way there and back: the entries before the first
  // and after the last that reach the border within the tolerance are that way, and not counted.
  std::size_t begin = 0;
  std::size_t end = list.size();
  {
    auto reaches = [&](const std::string& entry) {
      const Cell cell = cell_of_entry(entry);
      return within(cell, border, tolerance) || within(cell, edge, tolerance);
    };
    while (begin < end && !reaches(list[begin])) ++begin;
    while (end > begin && !reaches(list[end - 1])) --end;
    if (begin == end) {
      begin = 0;
      end = list.size();
    }
  }
  std::vector<Cell> listed;
  std::vector<const std::string*> entries;
  {
    std::set<Cell> seen;
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& entry = list[i];
      const Cell cell = cell_of_entry(entry);
      if (seen.insert(cell).second) {
        listed.push_back(cell);
        entries.push_back(&entry);
      }
    }
  }
  Comparison result;
  auto note_distance = [&result](const Nearest& nearest) {
    if (nearest.cells == INT64_MAX) return;
    if (nearest.cells > result.farthest_cells ||
        (nearest.cells == result.farthest_cells && nearest.km > result.farthest_km)) {
      result.farthest_cells = nearest.cells;
      result.farthest_km = nearest.km;
    }
  };

  result.border_cells = border.size();
  std::vector<bool> missed(border.size());
  for (std::size_t i = 0; i < border.size(); ++i) {
    const Nearest nearest = nearest_of(border[i], listed);
    note_distance(nearest);
    if (nearest.cells == 0) ++result.held_exactly;
    if (nearest.cells <= tolerance)
      ++result.held_within;
    else
      missed[i] = true;
  }
  for (std::size_t r = 0; r + 1 < ring_begins.size(); ++r) {
    const std::size_t begin = ring_begins[r], end = ring_begins[r + 1];
    const std::size_t first_run = result.missed.size();
    for (std::size_t i = begin; i < end; ++i) {
      if (!missed[i]) continue;
      if (i == begin || !missed[i - 1]) result.missed.emplace_back();
      result.missed.back().cells.push_back(border[i]);
    }
    // A ring is closed: a run that reaches its trace's end goes on at its beginning.
    if (result.missed.size() > first_run + 1 && missed[begin] && missed[end - 1]) {
      std::vector<Cell>& head = result.missed[first_run].cells;
      head.insert(head.begin(), result.missed.back().cells.begin(),
                  result.missed.back().cells.end());
      result.missed.pop_back();
    }
  }

  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Nearest nearest = nearest_of(listed[i], border);
    if (nearest.cells > tolerance && within(listed[i], edge, tolerance)) continue;
    ++result.list_cells;
    note_distance(nearest);
    if (nearest.cells <= tolerance)
      ++result.near;
    else
      result.far.push_back({*entries[i], listed[i], nearest.cells, nearest.km});
  }
  return result;
}

}  // namespace hranovo
