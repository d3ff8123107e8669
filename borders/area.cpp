// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/area.h"

#include <array>
#include <map>

#include "grid/grid.h"

namespace hranovo {

namespace {

std::size_t index_of(int column, int row) {
  return static_cast<std::size_t>(column - 1) * kRows + static_cast<std::size_t>(row - 1);
}

bool on_map(Cell cell) {
  return cell.column >= 1 && cell.column <= kColumns && cell.row >= 1 && cell.row <= kRows;
}

// Directions of an outline's step on the map, counter-clockwise in turn: east, north, west, south.
constexpr std::array<std::array<int, 2>, 4> kSteps{{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}};

}  // namespace

bool is_closed(const BorderList& list) {
  return !list.empty() &&
         cell_distance(cell_of_entry(list.front()), cell_of_entry(list.back())) <= 1;
}

std::optional<std::vector<Cell>> border_area(const BorderList& list) {
  if (!is_closed(list)) return std::nullopt;
  std::vector<bool> on_border(kCellCount);
  for (const std::string& entry : list) {
    const Cell cell = cell_of_entry(entry);
    if (on_map(cell)) on_border[index_of(cell.column, cell.row)] = true;
  }
  // Flood from outside: every cell of the map's rim that is off the border is reached.
  std::vector<bool> outside(kCellCount);
  std::vector<Cell> pending;
  auto reach = [&](Cell cell) {
    if (!on_map(cell)) return;
    const std::size_t i = index_of(cell.column, cell.row);
    if (on_border[i] || outside[i]) return;
    outside[i] = true;
    pending.push_back(cell);
  };
  for (int column = 1; column <= kColumns; ++column) {
    reach({column, 1});
    reach({column, kRows});
  }
  for (int row = 1; row <= kRows; ++row) {
    reach({1, row});
    reach({kColumns, row});
  }
  while (!pending.empty()) {
    const Cell cell = pending.back();
    pending.pop_back();
    for (const auto& step : kSteps) reach({cell.column + step[0], cell.row + step[1]});
  }
  std::vector<Cell> area;
  for (int column = 1; column <= kColumns; ++column)
    for (int row = 1; row <= kRows; ++row)
      if (!outside[index_of(column, row)]) area.push_back({column, row});
  return area;
}

std::vector<std::vector<GridCorner>> cell_outlines(const std::vector<Cell>& cells) {
  std::vector<bool> inside(kCellCount);
  for (const Cell cell : cells)
    if (on_map(cell)) inside[index_of(cell.column, cell.row)] = true;
  auto is_inside = [&](int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows &&
           inside[index_of(column, row)];
  };

  // Every side of an inside cell that has no inside cell beyond it, as a step with the cell on
  // its left: keyed by its start corner and its direction.
  std::map<std::pair<std::pair<int, int>, int>, bool> sides;  // value: already walked
  for (const Cell c : cells) {
    if (!on_map(c)) continue;
    const int left = c.column - 1, right = c.column, top = c.row - 1, bottom = c.row;
    if (!is_inside(c.column, c.row + 1)) sides[{{left, bottom}, 0}] = false;   // south, east
    if (!is_inside(c.column + 1, c.row)) sides[{{right, bottom}, 1}] = false;  // east, north
    if (!is_inside(c.column, c.row - 1)) sides[{{right, top}, 2}] = false;     // north, west
    if (!is_inside(c.column - 1, c.row)) sides[{{left, top}, 3}] = false;      // west, south
  }

  std::vector<std::vector<GridCorner>> outlines;
  for (auto& [start, walked] : sides) {
    if (walked) continue;
    std::vector<GridCorner> ring;
    std::pair<int, int> at = start.first;
    int direction = start.second;
    int previous = -1;
    while (true) {
      auto side = sides.find({at, direction});
      if (side == sides.end() || side->second) break;
      side->second = true;
      if (direction != previous) ring.push_back({at.first, at.second});
      previous = direction;
      at = {at.first + kSteps[direction][0], at.second + kSteps[direction][1]};
      // Turn left where the outline can, so that cells touching at a corner stay apart.
      for (const int turn : {1, 0, 3}) {
        const int next = (direction + turn) % 4;
        auto candidate = sides.find({at, next});
        if (candidate != sides.end() && !candidate->second) {
          direction = next;
          break;
        }
      }
    }
    if (!ring.empty() && ring.size() > 1 && previous == static_cast<int>(start.second)) {
      ring.erase(ring.begin());  // the start lies inside a straight stretch
    }
    if (!ring.empty()) ring.push_back(ring.front());
    outlines.push_back(std::move(ring));
  }
  return outlines;
}

std::vector<std::vector<std::vector<GridCorner>>> cell_polygons(const std::vector<Cell>& cells) {
  // Twice a ring's area with y growing southwards: below 0 counter-clockwise on the map.
  const auto clockwise_area = [](const std::vector<GridCorner>& ring) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      sum += std::int64_t{ring[i].column_line} * ring[i + 1].row_line -
             std::int64_t{ring[i + 1].column_line} * ring[i].row_line;
    return sum;
  };
  // Even-odd, for a point off every grid line.
  const auto inside = [](double x, double y, const std::vector<GridCorner>& ring) {
    bool in = false;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      const GridCorner a = ring[i], b = ring[i + 1];
      if ((a.row_line > y) != (b.row_line > y) && a.column_line > x) in = !in;
    }
    return in;
  };
  std::vector<std::vector<std::vector<GridCorner>>> polygons;
  std::vector<std::int64_t> areas;
  std::vector<std::vector<GridCorner>> holes;
  for (std::vector<GridCorner>& ring : cell_outlines(cells)) {
    const std::int64_t area = clockwise_area(ring);
    if (area > 0) {
      holes.push_back(std::move(ring));
    } else {
      areas.push_back(-area);
      polygons.push_back({std::move(ring)});
    }
  }
  for (std::vector<GridCorner>& hole : holes) {
    // The centre of the cell right of the hole's first side lies in the hole, off every line.
    const int dx =
        (hole[1].column_line > hole[0].column_line) - (hole[1].column_line < hole[0].column_line);
    const int dy = (hole[1].row_line > hole[0].row_line) - (hole[1].row_line < hole[0].row_line);
    const double x = hole[0].column_line + 0.5 * dx - 0.5 * dy;
    const double y = hole[0].row_line + 0.5 * dy + 0.5 * dx;
    std::size_t around = polygons.size();
    for (std::size_t i = 0; i < polygons.size(); ++i)
      if (inside(x, y, polygons[i].front()) &&
          (around == polygons.size() || areas[i] < areas[around]))
        around = i;
    if (around < polygons.size()) polygons[around].push_back(std::move(hole));
  }
  return polygons;
}

}  // namespace hranovo
