// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/fixtures.h"

#include <map>
#include <stdexcept>

#include "storage/listfile.h"
#include "tests/support/fixtures.h"

namespace hranovo::bench {

namespace {

// Column and row both count from 1, as the grid's own indexing takes them.
struct Place {
  int column;
  int row;
};

// Cell number i of a walk over the whole map, row by row: odd rows westwards to eastwards, even
// rows back. Consecutive cells touch, also where one row turns into the next.
Place serpentine_place(int i) {
  const int row = i / kColumns + 1;
  const int step = i % kColumns;
  // With i = kColumns, row is 2 and step 0, so column is kColumns: the cell just below the last
  // one of row 1.
  const int column = row % 2 == 1 ? step + 1 : kColumns - step;
  return {column, row};
}

// The inverse of serpentine_place, for places within the map.
int serpentine_index(Place place) {
  const int step = place.row % 2 == 1 ? place.column - 1 : kColumns - place.column;
  return (place.row - 1) * kColumns + step;
}

}  // namespace

BorderList winding_border(std::size_t entries) {
  const Grid& cells = built_grid();
  BorderList border;
  border.reserve(entries);
  int i = serpentine_index({fx(kStartLocator), fy(kStartLocator)});
  int direction = 1;
  while (border.size() < entries) {
    const Place place = serpentine_place(i);
    border.push_back(cells(place.column, place.row).loc.str());
    // Turns before the step would leave the walk: after cell kCellCount - 1 comes kCellCount - 2,
    // so the end cell is not entered twice in a row.
    if (i + direction < 0 || i + direction >= kCellCount) direction = -direction;
    i += direction;
  }
  return border;
}

std::string grid_file_bytes(std::int32_t max_order) {
  const auto cells = new_built_grid();
  // Orders rise along the walk, and a max_order of at least kCellCount keeps the last one distinct
  // from the rest.
  for (int i = 0; i < kCellCount; ++i) {
    const Place place = serpentine_place(i);
    (*cells)(place.column, place.row).order = i + 1 == kCellCount ? max_order : i + 1;
  }
  return hranovo::grid_file_bytes(*cells);
}

const std::string& scratch_directory() {
  // Made on the first call and shared by all later ones.
  static const ScratchDir directory;
  if (!directory.ok()) throw std::runtime_error("no temporary directory");
  return directory.path();
}

const std::string& list_file_with(std::size_t lines) {
  // Map nodes stay put when other lengths are added, so references returned earlier remain valid.
  static std::map<std::size_t, std::string> written;
  auto [it, fresh] = written.try_emplace(lines);
  if (fresh) {
    it->second = scratch_directory() + "/list-" + std::to_string(lines) + ".v6m";
    if (!savedata(winding_border(lines), it->second).ok())
      throw std::runtime_error("cannot write " + it->second);
  }
  return it->second;
}

}  // namespace hranovo::bench
