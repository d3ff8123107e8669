// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/pointer.h"

#include <algorithm>
#include <cassert>

#include "platform/bitmap.h"
#include "platform/text.h"

namespace hranovo {

// Turns pointer positions into cells, and clicks on them into changes of the border. pointer_cell
// may give a cell left of or above the map, so is_grid_cell is asked before the grid is indexed.
// The edit functions only work out a BorderEdit and leave the list alone until apply_edit makes
// the change. Several of them read the last entry unchecked, so the list must never become empty.
PointerCell pointer_cell(int x, int y, int cellsize) {
  // In 64 bits, x + cellsize cannot overflow; / truncates toward zero as the lattice wants.
  const auto cell = [cellsize](int pixel, int limit) {
    // At cell size 5, pixel 4 gives 9 / 5 = 1, pixel 5 gives 10 / 5 = 2 and pixel -6 gives -1 / 5
    // = 0.
    const std::int64_t n = (std::int64_t{pixel} + cellsize) / cellsize;
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, limit));
  };
  return {cell(x, kColumns), cell(y, kRows)};
}

bool is_grid_cell(std::int32_t column, std::int32_t row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

bool testik(const Grid& cells, const BorderList& borderlist, std::int32_t column,
            std::int32_t row) {
  return is_grid_cell(column, row) && touches(cells(column, row).loc.str(), borderlist.back());
}

std::string status_line(const Grid& cells, const BorderList& borderlist, std::int32_t curx,
                        std::int32_t cury) {
  std::string line = "(" + cp1250_to_utf8(borderlist.back()) + ")   > ";
  if (is_grid_cell(curx, cury)) line += cp1250_to_utf8(cells(curx, cury).loc.str());
  line += " <    (" + std::to_string(borderlist.size() + 1) + ")  ";
  if (testik(cells, borderlist, curx, cury)) line += ":-)";
  return line;
}

void apply_edit(BorderList& borderlist, const BorderEdit& edit) {
  assert(edit.keep <= borderlist.size() && edit.keep + edit.added.size() > 0);
  // The cut comes first: after the insert, resize would drop the new entries.
  borderlist.resize(edit.keep);
  borderlist.insert(borderlist.end(), edit.added.begin(), edit.added.end());
}

std::optional<BorderEdit> click_edit(const Grid& cells, const BorderList& borderlist,
                                     std::int32_t curx, std::int32_t cury) {
  if (!is_grid_cell(curx, cury)) return std::nullopt;
  std::string locator = cells(curx, cury).loc.str();
  // Tested before testik, because a cell also touches itself and would be appended again. The
  // whole string counts, so an entry with extra bytes is not taken back.
  if (borderlist.back() == locator) {
    // The only entry stays: the list is never empty.
    if (borderlist.size() == 1) return std::nullopt;
    return BorderEdit{borderlist.size() - 1, {}};
  }
  if (!testik(cells, borderlist, curx, cury)) return std::nullopt;
  return BorderEdit{borderlist.size(), {std::move(locator)}};
}

std::optional<BorderEdit> cut_edit(const BorderList& borderlist, std::int32_t curx,
                                   std::int32_t cury) {
  if (!is_grid_cell(curx, cury)) return std::nullopt;
  // Runs from the back, so that a cell passed twice is cut at its later entry: at indices 0 and 3
  // it gives keep = 4.
  for (std::size_t i = borderlist.size(); i-- > 0;) {
    if (fx(borderlist[i]) != curx || fy(borderlist[i]) != cury) continue;
    if (i + 1 == borderlist.size()) return std::nullopt;
    return BorderEdit{i + 1, {}};
  }
  return std::nullopt;
}

std::optional<BorderEdit> stretch_edit(const Grid& cells, const BorderList& borderlist,
                                       std::int32_t curx, std::int32_t cury) {
  const std::int32_t last_column = fx(borderlist.back());
  const std::int32_t last_row = fy(borderlist.back());
  // Both ends must be on the grid, since the loop below looks up cells without a check of its own.
  if (!is_grid_cell(curx, cury) || !is_grid_cell(last_column, last_row)) return std::nullopt;
  LineSteps line(last_column, last_row, curx, cury);
  if (line.steps() == 0) return std::nullopt;
  BorderEdit edit{borderlist.size(), {}};
  edit.added.reserve(line.steps());
  for (std::uint64_t i = 1; i <= line.steps(); ++i) {
    line.next();
    edit.added.push_back(cells(static_cast<int>(line.x()), static_cast<int>(line.y())).loc.str());
  }
  return edit;
}

}  // namespace hranovo
