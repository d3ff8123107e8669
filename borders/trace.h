// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "borders/borderdata.h"
#include "borders/cells.h"
#include "storage/borderlist.h"

namespace hranovo {

// What put a cell into a traced border.
enum class TracedKind {
  kBorder,  // a real border segment crosses it
  kEdge,    // only segments that the clip laid along the map's edge reach it
  kBridge,  // it leads from the start cell to a ring that misses it, or back
};

struct TracedCell {
  Cell cell;
  TracedKind kind = TracedKind::kBorder;
};

struct TraceOptions {
  bool clockwise = false;  // counter-clockwise on the map unless set
  // Leaves out the cells that the ring only cuts at a corner or dips into by less than a
  // quarter of a cell, keeping the chain unbroken.
  bool thin = false;
  // The ring to trace, by its index in the country's rings; unless given, the one that passes
  // nearest the start cell.
  std::optional<std::size_t> ring;
};

// The country's rings by the area they enclose, largest first (the first of equal ones first): the
// parts of its border as they are numbered from 1 for a person to choose one.
std::vector<std::size_t> rings_by_size(const Country& country);

// The country's ring that passes nearest the start cell, the first of equally near ones.
// REQUIRES: country has a ring
std::size_t nearest_ring(const Country& country);

// The chain of the country's real border as a border list: the ring of options, its cells in ring
// order and the requested direction, beginning at the start cell (or bridged to it by touching
// cells), closed back on it. A repeated visit is dropped wherever the cells either side of it
// touch. Consecutive cells touch; without thin, every cell that a real segment of the ring reaches
// is in the chain. REQUIRES: country has a ring, and options.ring, if given, is one of its rings
std::vector<TracedCell> trace_country(const Country& country, const TraceOptions& options);

// The traced cells' locators, first JN99JM.
BorderList traced_list(const std::vector<TracedCell>& trace);

}  // namespace hranovo
