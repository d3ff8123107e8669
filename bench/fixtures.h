// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/grid.h"
#include "storage/borderlist.h"

namespace hranovo::bench {

// A border of `entries` locators that begins with the start locator and winds over the map row by
// row, eastwards and westwards in turn, turning back at either end of the grid. Every entry
// touches the one before it, so the list file of it loads without fault; a border longer than
// the grid passes over the same cells again.
// REQUIRES: entries >= 1
BorderList winding_border(std::size_t entries);

// A directory of its own under the system's temporary directory, removed with everything in it
// when the process ends.
const std::string& scratch_directory();

// The path of a valid list file of `lines` lines (winding_border), written on first use.
const std::string& list_file_with(std::size_t lines);

// The bytes of a grid file of the built grid in which every cell is on the border: the cells take
// the places 1, 2, … in the order of a walk over the map row by row, and the last of them takes
// max_order instead.
// REQUIRES: max_order >= kCellCount
std::string grid_file_bytes(std::int32_t max_order);

}  // namespace hranovo::bench
