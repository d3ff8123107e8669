// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "borders/borderdata.h"
#include "borders/cells.h"
#include "storage/borderlist.h"

namespace hranovo {

// Real border cells that the list misses, one stretch of them in trace order.
struct MissedRun {
  std::vector<Cell> cells;  // never empty

  Cell first() const { return cells.front(); }
  Cell last() const { return cells.back(); }
};

// A cell of the list farther than the tolerance from the real border.
struct FarCell {
  std::string entry;  // the list's entry, as it stands
  Cell cell;
  std::int64_t cells = 0;  // distance to the nearest real border cell, in cells
  double km = 0;           // from its centre to the nearest real border cell's centre
};

struct Comparison {
  std::size_t border_cells = 0;     // the real border's cells
  std::size_t held_exactly = 0;     // of them, those the list holds
  std::size_t held_within = 0;      // of them, those within the tolerance of a list cell
  std::size_t list_cells = 0;       // the list's cells, each once, without those by the edge
  std::size_t near = 0;             // of them, those within the tolerance of the real border
  std::vector<MissedRun> missed;    // in trace order
  std::vector<FarCell> far;         // in list order
  std::int64_t farthest_cells = 0;  // the largest distance either way, in cells
  double farthest_km = 0;           // and in km

  // True iff no real border cell is missed and no list cell is far.
  bool identical() const { return missed.empty() && far.empty(); }
};

// Compares list with the country's real border cell by cell, tolerance in cells (0: exactly).
// The real border is every ring of the country, each traced alone (the missed runs ring by ring,
// in trace order, the rings in the country's order); cells that only the clip along the map's edge
// reaches count as neither missed nor far, and a list cell within the tolerance of them is left
// out of the list's cells. So are the list's way from the start cell to the border and back:
// its entries before the first and after the last within the tolerance of the border.
// REQUIRES: tolerance >= 0
Comparison compare_border(const BorderList& list, const Country& country, std::int64_t tolerance);

// The great-circle distance between the centres of two cells, in km.
double centre_distance_km(Cell a, Cell b);

}  // namespace hranovo
