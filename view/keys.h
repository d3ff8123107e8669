// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "storage/borderlist.h"

namespace hranovo {

// The keys that edit the border on the map, and the one that shows the real country borders.
enum class MapKey {
  kLeft,
  kRight,
  kUp,
  kDown,
  kClick,     // Space, Enter: a click at the pointer
  kTakeBack,  // Backspace: a click on the border's last cell
  kBorders,   // H: shows or hides the real country borders; no pointer move, no click
};

// A pixel of the map, relative to its top-left corner.
struct MapPixel {
  int x = 0;
  int y = 0;
};

// What a key does, as the mouse would do it, so that every rule of pointer moves and clicks
// holds for the keyboard too: a pointer move to a pixel, then perhaps a click.
struct KeyAction {
  std::optional<MapPixel> move;  // the pointer moves here first
  bool click = false;
};

// The pixel in the middle of cell (column, row) at cellsize; a pointer move there names that cell.
MapPixel cell_centre(std::int32_t column, std::int32_t row, int cellsize);

// The action of key with the pointer cell at (curx, cury):
// - an arrow moves the pointer to the middle of the next cell that way, and does nothing at the
//   map's edge;
// - a click clicks at the pointer cell;
// - a take-back moves the pointer to the last entry's cell and clicks there, which takes that
//   entry back (unless it is the only one, or not exactly its cell's locator: a click decides).
// While the pointer cell is no cell of the map (before the first move, after a drag off it),
// only an arrow acts: it puts the pointer on the last entry's cell, where the border goes on.
// Nothing acts when the last entry names no cell of the map. The borders key is no pointer action.
// REQUIRES: borderlist is not empty, cellsize >= 1
KeyAction key_action(MapKey key, std::int32_t curx, std::int32_t cury, int cellsize,
                     const BorderList& borderlist);

}  // namespace hranovo
