// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/keys.h"

#include "grid/grid.h"
#include "view/pointer.h"

namespace hranovo {

MapPixel cell_centre(std::int32_t column, std::int32_t row, int cellsize) {
  return {(column - 1) * cellsize + cellsize / 2, (row - 1) * cellsize + cellsize / 2};
}

KeyAction key_action(MapKey key, std::int32_t curx, std::int32_t cury, int cellsize,
                     const BorderList& borderlist) {
  const std::int32_t last_column = fx(borderlist.back());
  const std::int32_t last_row = fy(borderlist.back());
  if (!is_grid_cell(last_column, last_row)) return {};
  const MapPixel last = cell_centre(last_column, last_row, cellsize);
  const bool on_map = is_grid_cell(curx, cury);
  const auto step = [&](std::int32_t columns, std::int32_t rows) -> KeyAction {
    if (!on_map) return {last, false};
    if (!is_grid_cell(curx + columns, cury + rows)) return {};
    return {cell_centre(curx + columns, cury + rows, cellsize), false};
  };
  switch (key) {
    case MapKey::kLeft:
      return step(-1, 0);
    case MapKey::kRight:
      return step(1, 0);
    case MapKey::kUp:
      return step(0, -1);
    case MapKey::kDown:
      return step(0, 1);
    case MapKey::kClick:
      return {std::nullopt, on_map, ClickKind::kPlain};
    case MapKey::kCutBack:
      return {std::nullopt, on_map, ClickKind::kCutBack};
    case MapKey::kStretch:
      return {std::nullopt, on_map, ClickKind::kStretch};
    case MapKey::kTakeBack:
      if (!on_map) return {};
      return {last, true};
    case MapKey::kUndo:
    case MapKey::kRedo:
    case MapKey::kBorders:
      return {};
  }
  return {};
}

}  // namespace hranovo
