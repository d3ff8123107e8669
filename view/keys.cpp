// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/keys.h"

#include "grid/grid.h"
#include "platform/fileerror.h"
#include "view/pointer.h"

namespace hranovo {

// Turns a key press into a pointer move, a click or both, which the caller carries out; nothing
// here changes the border or the pointer. Pixels are relative to the map's corner and come from
// cell numbers counted from 1. The help text is written by hand, so a change to what a key does
// has to be made there too.
MapPixel cell_centre(std::int32_t column, std::int32_t row, int cellsize) {
  return {(column - 1) * cellsize + cellsize / 2, (row - 1) * cellsize + cellsize / 2};
}

KeyAction key_action(MapKey key, std::int32_t curx, std::int32_t cury, int cellsize,
                     const BorderList& borderlist) {
  // borderlist must not be empty, as back() has no value then.
  const std::int32_t last_column = fx(borderlist.back());
  const std::int32_t last_row = fy(borderlist.back());
  // Without a valid last cell every key does nothing, even those that don't need it.
  if (!is_grid_cell(last_column, last_row)) return {};
  const MapPixel last = cell_centre(last_column, last_row, cellsize);
  const bool on_map = is_grid_cell(curx, cury);
  const auto step = [&](std::int32_t columns, std::int32_t rows) -> KeyAction {
    // With the pointer off the map, any arrow brings it to the border's last cell, whatever its
    // direction.
    if (!on_map) return {last, false};
    if (!is_grid_cell(curx + columns, cury + rows)) return {};
    // From cell (12, 7) at cellsize 8, left leads to (11, 7) and its pixel (84, 52).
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
      // No move: the click falls on the pointer's cell, and off the map the flag is false.
      return {std::nullopt, on_map, ClickKind::kPlain};
    case MapKey::kCutBack:
      return {std::nullopt, on_map, ClickKind::kCutBack};
    case MapKey::kStretch:
      return {std::nullopt, on_map, ClickKind::kStretch};
    case MapKey::kTakeBack:
      if (!on_map) return {};
      // Moving to the last cell and clicking there takes it back, by the same rule as a mouse
      // click on it.
      return {last, true};
    case MapKey::kUndo:
    case MapKey::kRedo:
    case MapKey::kBorders:
      // These keys need neither pointer nor click, so the result is empty.
      return {};
  }
  return {};
}

std::string keys_help(std::string_view save_path) {
  return "Myš\n"
         "Klik na buňku, která se dotýká poslední buňky hranice: připojí ji k hranici.\n"
         "Klik na poslední buňku hranice: vezme ji zpět.\n"
         "Ctrl+klik na buňku hranice: vezme zpět všechno, co je v hranici za jejím posledním "
         "výskytem.\n"
         "Shift+klik: připojí rovný úsek buněk od poslední buňky hranice až k této buňce.\n"
         "\n"
         "Klávesy\n"
         "Šipky: posunou ukazatel o buňku.\n"
         "Mezera, Enter: klik na buňku pod ukazatelem, se Shift nebo Ctrl jako Shift+klik nebo "
         "Ctrl+klik.\n"
         "Backspace: vezme zpět poslední buňku hranice.\n"
         "Ctrl+Z: vrátí poslední změnu hranice, znovu a znovu až k hranici, jak byla "
         "načtena.\n"
         "Ctrl+Y, Ctrl+Shift+Z: udělá vrácenou změnu znovu.\n"
         "H: ukáže nebo skryje skutečné hranice států.\n"
         "F1, ?: ukáže tuto nápovědu.\n"
         "\n"
         "Hranice je v souboru \"" +
         path_text(save_path) +
         "\". Ukládá se, kdykoli má hranice po změně počet lokátorů dělitelný pěti, hned po "
         "změně více lokátorů najednou a při zavření okna.";
}

}  // namespace hranovo
