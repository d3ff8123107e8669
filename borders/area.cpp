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

namespace {

// An outline with the piece of cells that it bounds, as a numbered piece.
struct PieceOutline {
  std::size_t piece = 0;
  std::vector<GridCorner> ring;
};

// Columns and rows from west to east and north to south, each inclusive; off the map too.
struct Box {
  int west = 0, north = 0, east = -1, south = -1;

  int height() const { return south - north + 1; }
  std::size_t size() const { return std::size_t(east - west + 1) * std::size_t(height()); }
  bool holds(Cell cell) const {
    return cell.column >= west && cell.column <= east && cell.row >= north && cell.row <= south;
  }
  std::size_t index(Cell cell) const {
    return std::size_t(cell.column - west) * std::size_t(height()) + std::size_t(cell.row - north);
  }
};

// Numbers the groups of the box's cells for which in(cell) holds that join by edges, 1 up in the
// order of their first cell, and 0 the cells where in fails, by box.index. With rim_first, the
// cells on the box's rim are group 1, as those that join round the box.
template <typename In>
std::vector<std::size_t> number_groups(Box box, const In& in, bool rim_first) {
  std::vector<std::size_t> group(box.size(), 0);
  std::vector<Cell> pending;
  const auto flood = [&](Cell seed, std::size_t number) {
    if (!in(seed) || group[box.index(seed)] != 0) return false;
    group[box.index(seed)] = number;
    pending.push_back(seed);
    while (!pending.empty()) {
      const Cell cell = pending.back();
      pending.pop_back();
      for (const auto& step : kSteps) {
        const Cell next{cell.column + step[0], cell.row + step[1]};
        if (!box.holds(next) || !in(next) || group[box.index(next)] != 0) continue;
        group[box.index(next)] = number;
        pending.push_back(next);
      }
    }
    return true;
  };
  std::size_t groups = 0;
  if (rim_first) {
    groups = 1;
    for (int column = box.west; column <= box.east; ++column)
      for (int row = box.north; row <= box.south; ++row)
        if (column == box.west || column == box.east || row == box.north || row == box.south)
          flood({column, row}, 1);
  }
  for (int column = box.west; column <= box.east; ++column)
    for (int row = box.north; row <= box.south; ++row)
      if (flood({column, row}, groups + 1)) ++groups;
  return group;
}

// The outlines of cells with the pieces they bound. The sides of a piece are grouped by the group
// of the cells beyond them, which join by edges and are not the piece's own: each such group is
// the outside or one hole, and its sides form one outline. Where an outline reaches a corner that
// two cells of the piece touch diagonally, it goes on along a side of the same group, so that two
// pieces that touch there stay apart, and a piece that goes round a corner keeps the hole beyond
// it as a hole of its own: no outline passes a corner twice.
std::vector<PieceOutline> piece_outlines(const std::vector<Cell>& cells) {
  const Box map{1, 1, kColumns, kRows};
  std::vector<bool> inside(kCellCount);
  for (const Cell cell : cells)
    if (on_map(cell)) inside[index_of(cell.column, cell.row)] = true;
  const auto is_inside = [&](Cell cell) {
    return on_map(cell) && inside[index_of(cell.column, cell.row)];
  };
  const std::vector<std::size_t> piece = number_groups(map, is_inside, false);
  const auto piece_of = [&](Cell cell) {
    return map.holds(cell) ? piece[map.index(cell)] : std::size_t{0};
  };
  std::vector<Box> boxes;  // each piece's cells and one more each way, by piece - 1
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      const std::size_t own = piece_of({column, row});
      if (own == 0) continue;
      if (own > boxes.size()) boxes.push_back({column - 1, row - 1, column + 1, row + 1});
      Box& box = boxes[own - 1];
      box.west = std::min(box.west, column - 1);
      box.east = std::max(box.east, column + 1);
      box.north = std::min(box.north, row - 1);
      box.south = std::max(box.south, row + 1);
    }
  }
  std::vector<std::vector<std::size_t>> around;  // the groups beyond each piece, by piece - 1
  for (std::size_t own = 1; own <= boxes.size(); ++own)
    around.push_back(number_groups(
        boxes[own - 1], [&](Cell cell) { return piece_of(cell) != own; }, true));

  // Every side of an inside cell that has no inside cell beyond it, as a step with the cell on
  // its left, by its start corner and direction: the pair of groups it lies between, 0 for none.
  constexpr int kCornerRows = kRows + 1;
  const auto side_index = [](int column_line, int row_line, int direction) {
    return (std::size_t(column_line) * kCornerRows + std::size_t(row_line)) * 4 +
           std::size_t(direction);
  };
  struct Side {
    std::size_t piece = 0;  // 0: no side
    std::size_t outside = 0;
    bool walked = false;
  };
  std::vector<Side> sides(std::size_t(kColumns + 1) * kCornerRows * 4);
  for (const Cell c : cells) {
    if (!on_map(c)) continue;
    const std::size_t own = piece_of(c);
    const int left = c.column - 1, right = c.column, top = c.row - 1, bottom = c.row;
    const auto add = [&](Cell beyond, int column_line, int row_line, int direction) {
      if (!is_inside(beyond))
        sides[side_index(column_line, row_line, direction)] = {
            own, around[own - 1][boxes[own - 1].index(beyond)]};
    };
    add({c.column, c.row + 1}, left, bottom, 0);   // south, east
    add({c.column + 1, c.row}, right, bottom, 1);  // east, north
    add({c.column, c.row - 1}, right, top, 2);     // north, west
    add({c.column - 1, c.row}, left, top, 3);      // west, south
  }

  std::vector<PieceOutline> outlines;
  for (int column_line = 0; column_line <= kColumns; ++column_line) {
    for (int row_line = 0; row_line <= kRows; ++row_line) {
      for (int start_direction = 0; start_direction < 4; ++start_direction) {
        Side& start = sides[side_index(column_line, row_line, start_direction)];
        if (start.piece == 0 || start.walked) continue;
        PieceOutline outline{start.piece, {}};
        std::vector<GridCorner>& ring = outline.ring;
        int at_column = column_line, at_row = row_line;
        int direction = start_direction;
        int previous = -1;
        while (true) {
          Side& side = sides[side_index(at_column, at_row, direction)];
          if (side.piece == 0 || side.walked) break;
          side.walked = true;
          if (direction != previous) ring.push_back({at_column, at_row});
          previous = direction;
          at_column += kSteps[direction][0];
          at_row += kSteps[direction][1];
          for (const int turn : {1, 0, 3}) {
            const int next = (direction + turn) % 4;
            const Side& candidate = sides[side_index(at_column, at_row, next)];
            if (candidate.piece == start.piece && candidate.outside == start.outside &&
                !candidate.walked) {
              direction = next;
              break;
            }
          }
        }
        if (ring.size() > 1 && previous == start_direction)
          ring.erase(ring.begin());  // the start lies inside a straight stretch
        if (!ring.empty()) ring.push_back(ring.front());
        outlines.push_back(std::move(outline));
      }
    }
  }
  return outlines;
}

}  // namespace

std::vector<std::vector<GridCorner>> cell_outlines(const std::vector<Cell>& cells) {
  std::vector<std::vector<GridCorner>> outlines;
  for (PieceOutline& outline : piece_outlines(cells)) outlines.push_back(std::move(outline.ring));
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
  std::vector<PieceOutline> outlines = piece_outlines(cells);
  // Each piece has one outline round it; every other outline of the piece is a hole in it.
  std::vector<std::vector<std::vector<GridCorner>>> polygons;
  std::map<std::size_t, std::size_t> polygon_of_piece;
  for (PieceOutline& outline : outlines) {
    if (clockwise_area(outline.ring) > 0) continue;
    polygon_of_piece[outline.piece] = polygons.size();
    polygons.push_back({std::move(outline.ring)});
  }
  for (PieceOutline& outline : outlines)
    if (!outline.ring.empty() && clockwise_area(outline.ring) > 0)
      polygons[polygon_of_piece.at(outline.piece)].push_back(std::move(outline.ring));
  return polygons;
}

}  // namespace hranovo
