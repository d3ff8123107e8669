// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>

#include "grid/grid.h"

namespace hranovo {

namespace {

// A cell on the ring's walk: the cells of consecutive segments, one visit for every stay, with
// the box that the ring's part inside it spans.
struct RingVisit {
  Cell cell;
  TracedKind kind = TracedKind::kEdge;
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool replaced = false;  // put in by thinning in place of another cell
};

bool touch(Cell a, Cell b) { return cell_distance(a, b) <= 1; }

void merge_into(RingVisit& into, const RingVisit& from) {
  if (from.kind == TracedKind::kBorder) into.kind = TracedKind::kBorder;
  into.min_x = std::min(into.min_x, from.min_x);
  into.max_x = std::max(into.max_x, from.max_x);
  into.min_y = std::min(into.min_y, from.min_y);
  into.max_y = std::max(into.max_y, from.max_y);
}

// The ring's visits in ring order, as a cycle: the last visit touches the first and differs
// from it, unless there is only one.
std::vector<RingVisit> ring_visits(const BorderRing& ring) {
  std::vector<RingVisit> visits;
  const std::size_t n = ring.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LatticePoint from = ring.points[i];
    const LatticePoint to = ring.points[(i + 1) % n];
    const TracedKind kind = ring.along_edge[i] ? TracedKind::kEdge : TracedKind::kBorder;
    for (const CellVisit& part : segment_visits(from, to)) {
      const double x0 = from.x + part.enter * (to.x - from.x);
      const double x1 = from.x + part.leave * (to.x - from.x);
      const double y0 = from.y + part.enter * (to.y - from.y);
      const double y1 = from.y + part.leave * (to.y - from.y);
      const RingVisit visit{
          part.cell, kind, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
      if (!visits.empty() && visits.back().cell == visit.cell)
        merge_into(visits.back(), visit);
      else
        visits.push_back(visit);
    }
  }
  if (visits.size() > 1 && visits.back().cell == visits.front().cell) {
    merge_into(visits.front(), visits.back());
    visits.pop_back();
  }
  return visits;
}

// Twice the ring's signed area with y growing southwards: above 0 for a ring that runs
// clockwise on the map.
std::int64_t clockwise_area(const BorderRing& ring) {
  std::int64_t sum = 0;
  const std::size_t n = ring.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LatticePoint a = ring.points[i];
    const LatticePoint b = ring.points[(i + 1) % n];
    sum += std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y;
  }
  return sum;
}

// The cells beside visit across each side of its cell that the ring's part stays within a
// quarter of a cell of; none when the part reaches further in.
std::vector<Cell> shallow_sides(const RingVisit& visit) {
  const double left = double{kUnitsPerColumn} * (visit.cell.column - 1);
  const double top = double{kUnitsPerRow} * (visit.cell.row - 1);
  const double quarter_x = kUnitsPerColumn / 4.0;
  const double quarter_y = kUnitsPerRow / 4.0;
  std::vector<Cell> sides;
  const Cell c = visit.cell;
  if (visit.max_x - left < quarter_x) sides.push_back({c.column - 1, c.row});
  if (visit.min_x - left > kUnitsPerColumn - quarter_x) sides.push_back({c.column + 1, c.row});
  if (visit.max_y - top < quarter_y) sides.push_back({c.column, c.row - 1});
  if (visit.min_y - top > kUnitsPerRow - quarter_y) sides.push_back({c.column, c.row + 1});
  std::erase_if(sides, [](Cell side) {
    return side.column < 1 || side.column > kColumns || side.row < 1 || side.row > kRows;
  });
  return sides;
}

// Drops a visit at i that equals the one before it (cyclically); true when it did.
bool drop_if_repeat(std::vector<RingVisit>& visits, std::size_t i) {
  const std::size_t n = visits.size();
  if (n < 2) return false;
  RingVisit& before = visits[(i + n - 1) % n];
  if (before.cell != visits[i].cell) return false;
  merge_into(before, visits[i]);
  before.replaced = before.replaced && visits[i].replaced;
  visits.erase(visits.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

// Leaves out every visit that only cuts a corner or dips in by less than a quarter cell: it goes
// when its neighbours touch, or else gives way to the cell across the shallow side, which
// touches both of them since the ring enters and leaves within that side's quarter.
void thin_visits(std::vector<RingVisit>& visits) {
  bool changed = true;
  while (changed && visits.size() > 3) {
    changed = false;
    for (std::size_t i = 0; i < visits.size() && visits.size() > 3; ++i) {
      const std::size_t n = visits.size();
      const RingVisit& visit = visits[i];
      if (visit.replaced) continue;
      const std::vector<Cell> sides = shallow_sides(visit);
      if (sides.empty()) continue;
      const Cell before = visits[(i + n - 1) % n].cell;
      const Cell after = visits[(i + 1) % n].cell;
      if (touch(before, after)) {
        visits.erase(visits.begin() + static_cast<std::ptrdiff_t>(i));
        drop_if_repeat(visits, i % visits.size());
        changed = true;
        break;
      }
      for (const Cell side : sides) {
        if (!touch(side, before) || !touch(side, after)) continue;
        visits[i].cell = side;
        visits[i].replaced = true;
        if (!drop_if_repeat(visits, (i + 1) % n)) drop_if_repeat(visits, i);
        changed = true;
        break;
      }
      if (changed) break;
    }
  }
}

// The cells from a towards b that lead, step by touching step, up to a cell touching b.
std::vector<Cell> bridge(Cell a, Cell b) {
  std::vector<Cell> cells;
  Cell at = a;
  while (cell_distance(at, b) > 1) {
    at.column += (b.column > at.column) - (b.column < at.column);
    at.row += (b.row > at.row) - (b.row < at.row);
    cells.push_back(at);
  }
  return cells;
}

// Drops every entry but the first and the last whose cell is in the chain elsewhere too, while
// the entries either side of it touch.
void drop_repeated_visits(std::vector<TracedCell>& chain) {
  std::map<Cell, int> visits;
  for (const TracedCell& entry : chain) ++visits[entry.cell];
  std::size_t i = 1;
  while (i + 1 < chain.size()) {
    if (visits[chain[i].cell] > 1 && touch(chain[i - 1].cell, chain[i + 1].cell)) {
      --visits[chain[i].cell];
      chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 1) --i;
    } else {
      ++i;
    }
  }
}

}  // namespace

std::vector<std::size_t> rings_by_size(const Country& country) {
  std::vector<std::size_t> order(country.rings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::abs(clockwise_area(country.rings[a])) > std::abs(clockwise_area(country.rings[b]));
  });
  return order;
}

std::size_t nearest_ring(const Country& country) {
  std::size_t nearest = 0;
  std::int64_t nearest_distance = INT64_MAX;
  for (std::size_t i = 0; i < country.rings.size(); ++i) {
    std::int64_t distance = INT64_MAX;
    for (const RingVisit& visit : ring_visits(country.rings[i]))
      distance = std::min(distance, cell_distance(visit.cell, kStartCell));
    if (distance < nearest_distance || i == 0) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

std::vector<TracedCell> trace_country(const Country& country, const TraceOptions& options) {
  const BorderRing& traced = country.rings[options.ring ? *options.ring : nearest_ring(country)];
  std::vector<RingVisit> visits = ring_visits(traced);

  if (options.thin) thin_visits(visits);
  const bool runs_clockwise = clockwise_area(traced) > 0;
  if (runs_clockwise != options.clockwise) std::reverse(visits.begin(), visits.end());

  // Begin at the start cell, or at the ring's cell nearest to it.
  std::size_t first = 0;
  for (std::size_t i = 0; i < visits.size(); ++i)
    if (cell_distance(visits[i].cell, kStartCell) < cell_distance(visits[first].cell, kStartCell))
      first = i;
  std::vector<TracedCell> chain;
  const std::vector<Cell> way_in = bridge(kStartCell, visits[first].cell);
  const bool bridged = visits[first].cell != kStartCell;
  if (bridged) {
    chain.push_back({kStartCell, TracedKind::kBridge});
    for (const Cell cell : way_in) chain.push_back({cell, TracedKind::kBridge});
  }
  for (std::size_t k = 0; k < visits.size(); ++k) {
    const RingVisit& visit = visits[(first + k) % visits.size()];
    chain.push_back({visit.cell, visit.kind});
  }
  chain.push_back({visits[first].cell, visits[first].kind});
  if (bridged) {
    for (auto cell = way_in.rbegin(); cell != way_in.rend(); ++cell)
      chain.push_back({*cell, TracedKind::kBridge});
    chain.push_back({kStartCell, TracedKind::kBridge});
  }
  drop_repeated_visits(chain);
  return chain;
}

BorderList traced_list(const std::vector<TracedCell>& trace) {
  BorderList list;
  for (const TracedCell& entry : trace) list.push_back(locator_of(entry.cell));
  return list;
}

}  // namespace hranovo
