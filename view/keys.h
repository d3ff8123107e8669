// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/borderlist.h"

namespace hranovo {

// What a click on the map does at the pointer cell.
enum class ClickKind {
  kPlain,    // takes back the last cell, or appends one that touches it
  kCutBack,  // with Ctrl: takes back every entry after the cell's last one (cut_edit)
  kStretch,  // with Shift: appends the straight stretch to the cell (stretch_edit)
};

// The keys that edit the border on the map, and the one that shows the real country borders.
enum class MapKey {
  kLeft,
  kRight,
  kUp,
  kDown,
  kClick,     // Space, Enter: a click at the pointer
  kCutBack,   // Ctrl with Space or Enter: a Ctrl+click at the pointer
  kStretch,   // Shift with Space or Enter: a Shift+click at the pointer
  kTakeBack,  // Backspace: a click on the border's last cell
  kUndo,      // Ctrl+Z: the last change undone; no pointer move, no click
  kRedo,      // Ctrl+Y, Ctrl+Shift+Z: the last undone change made again; likewise
  kBorders,   // H: shows or hides the real country borders; likewise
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
  ClickKind kind = ClickKind::kPlain;  // of the click
};

// The pixel in the middle of cell (column, row) at cellsize; a pointer move there names that cell.
MapPixel cell_centre(std::int32_t column, std::int32_t row, int cellsize);

// The action of key with the pointer cell at (curx, cury):
// - an arrow moves the pointer to the middle of the next cell that way, and does nothing at the
//   map's edge;
// - a click, a cut-back and a stretch click at the pointer cell, with their kind;
// - a take-back moves the pointer to the last entry's cell and clicks there, which takes that
//   entry back (unless it is the only one, or not exactly its cell's locator: a click decides).
// While the pointer cell is no cell of the map (before the first move, after a drag off it),
// only an arrow acts: it puts the pointer on the last entry's cell, where the border goes on.
// Nothing acts when the last entry names no cell of the map. Undo, redo and the borders key are
// no pointer actions.
// REQUIRES: borderlist is not empty, cellsize >= 1
KeyAction key_action(MapKey key, std::int32_t curx, std::int32_t cury, int cellsize,
                     const BorderList& borderlist);

// The text of the box of keys and clicks (UTF-8): what each click and each key does, in which
// file the border is (save_path, as bytes) and when it is saved.
std::string keys_help(std::string_view save_path);

}  // namespace hranovo
