// SPDX-License-Identifier: GPL-3.0-or-later
// Moves the pointer and clicks anywhere, with any cell size and any border list, on the built
// grid, and checks the pointer cell, the status line and every click; cuts back, stretches,
// undoes and redoes among the clicks, and at the end undoes everything back to the list it began
// with; then draws the map.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "edit/history.h"
#include "fuzz/checks.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/text.h"
#include "tests/support/fixtures.h"
#include "view/mapdraw.h"
#include "view/pointer.h"

using hranovo::built_grid;
using hranovo::fuzz::is_utf8;
using hranovo::fuzz::require;

namespace {

using namespace hranovo;

// A pixel coordinate: mostly on the map or just beside it, sometimes anywhere at all.
int pixel(FuzzedDataProvider& input, int cellsize, int cells) {
  if (input.ConsumeBool()) return input.ConsumeIntegral<int>();
  // Worked out in 64 bits, since cells * cellsize overflows an int for large cells. The 1 added is
  // the closing grid line.
  const std::int64_t extent = std::int64_t{cells} * cellsize + 1;
  // The range runs from two cells before the map to one cell past it, clamped so that the cast
  // back to int loses nothing. With cellsize 10 and 144 columns it is -20 to 1451.
  const std::int64_t low = std::max<std::int64_t>(INT_MIN, -2 * std::int64_t{cellsize});
  const std::int64_t high = std::min<std::int64_t>(INT_MAX, extent + cellsize);
  return static_cast<int>(input.ConsumeIntegralInRange<std::int64_t>(low, high));
}

// The pointer cell's column (or row) for pixel p, told by where the pixel lies on the lattice.
void check_lattice(std::int32_t cell, int p, int cellsize, int cells) {
  const std::int64_t pixel = p;
  require(cell <= cells, "the pointer cell is clamped from above");
  if (pixel < 0) {
    require(cell <= 0, "left of or above the map is no cell");
  } else if (pixel >= std::int64_t{cells} * cellsize) {
    // With cellsize 10 and 144 columns, pixel 1440 must give 144, not 145.
    require(cell == cells, "the last grid line and beyond belong to the last cell");
  } else {
    // With cellsize 10, pixel 9 belongs to cell 1 (0 <= 9 < 10) and pixel 10 to cell 2 (10 <= 10 <
    // 20).
    require((cell - 1) * std::int64_t{cellsize} <= pixel && pixel < cell * std::int64_t{cellsize},
            "a cell owns the pixels from its left grid line to just before the next");
  }
}

}  // namespace

// Each round of the loop is a history step, a pointer move or a click. Every change to the list
// goes through history, which is what lets the undoing at the end lead back to the loaded list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Grid& cells = built_grid();
  const int cellsize = input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 12)
                                           : input.ConsumeIntegralInRange(1, INT_MAX);
  // Entries as a list file or a grid file may hand them over: any bytes.
  BorderList list;
  // At least one entry is needed, because list.back() is read without a test for an empty list.
  for (int n = input.ConsumeIntegralInRange(1, 6); n > 0; --n)
    list.push_back(input.ConsumeBool() ? input.ConsumeRandomLengthString(12)
                                       : cells(input.ConsumeIntegralInRange(1, kColumns),
                                               input.ConsumeIntegralInRange(1, kRows))
                                             .loc.str());

  const BorderList loaded = list;
  BorderHistory history;
  // The pointer starts at (0, 0), outside a grid that counts from 1, so edits tried before the
  // first move have no cell under them.
  std::int32_t curx = 0;
  std::int32_t cury = 0;
  // The first draw of a round takes at least one byte, so the loop ends with the input.
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeIntegralInRange(0, 3) == 0) {
      const BorderList before = list;
      switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
          history.undo(list);
          break;
        case 1:
          history.redo(list);
          break;
        case 2:
          if (const auto edit = cut_edit(list, curx, cury)) {
            history.make(list, *edit);
            // The size test must come first: std::equal walks all of list and would read past the
            // end of before if list were the longer one.
            require(
                list.size() < before.size() && std::equal(list.begin(), list.end(), before.begin()),
                "a cut takes back what follows");
            require(fx(list.back()) == curx && fy(list.back()) == cury,
                    "a cut ends the border at the pointer cell");
            // None of the entries cut off may lie on the pointer cell. For entries A B A C with
            // the pointer on A, the cut must leave A B A.
            for (std::size_t i = list.size(); i < before.size(); ++i)
              require(fx(before[i]) != curx || fy(before[i]) != cury,
                      "a cut keeps the pointer cell's last entry");
          }
          break;
        default:
          if (const auto edit = stretch_edit(cells, list, curx, cury)) {
            history.make(list, *edit);
            require(list.size() > before.size() &&
                        std::equal(before.begin(), before.end(), list.begin()),
                    "a stretch appends");
            // The first step compares with the old last entry, so the join between old and new
            // cells is checked too.
            for (std::size_t i = before.size(); i < list.size(); ++i)
              require(touches(list[i - 1], list[i]) && is_grid_cell(fx(list[i]), fy(list[i])),
                      "each cell of a stretch touches the one before");
            // Compared as text, since fx and fy read only the first six characters and a longer
            // string could give the same cell.
            require(list.back() == cells(curx, cury).loc.str(),
                    "a stretch ends on the pointer cell");
          }
          break;
      }
      require(!list.empty(), "a change never empties the list");
      continue;
    }
    if (input.ConsumeBool()) {
      const int x = pixel(input, cellsize, kColumns);
      const int y = pixel(input, cellsize, kRows);
      const PointerCell cell = pointer_cell(x, y, cellsize);
      check_lattice(cell.column, x, cellsize, kColumns);
      check_lattice(cell.row, y, cellsize, kRows);
      // Kept for the rounds that follow: cuts, stretches and clicks act on the cell of the latest
      // move.
      curx = cell.column;
      cury = cell.row;

      const std::string line = status_line(cells, list, curx, cury);
      require(is_utf8(line), "the status line is UTF-8");
      // The last entry may hold any bytes, so it is converted to UTF-8 before it is looked for in
      // the line.
      const std::string head = "(" + cp1250_to_utf8(list.back()) + ")   > ";
      require(line.compare(0, head.size(), head) == 0,
              "the status line starts with the last entry");
      // The number is that of the next entry: a list of 5 shows 6. The search starts behind the
      // head, so that similar text inside the last entry cannot pass for it.
      const std::string count = " <    (" + std::to_string(list.size() + 1) + ")  ";
      require(line.find(count, head.size()) != std::string::npos, "the status line counts on");
      // Without the size test, size() - 3 would wrap around on a shorter line.
      const bool smiles = line.size() >= 3 && line.compare(line.size() - 3, 3, ":-)") == 0;
      require(smiles == testik(cells, list, curx, cury), "the smile shows iff the cell touches");
      require(!testik(cells, list, curx, cury) || is_grid_cell(curx, cury),
              "only a cell of the grid touches");
    } else {
      const BorderList before = list;
      if (const auto edit = click_edit(cells, list, curx, cury)) history.make(list, *edit);
      require(!list.empty(), "a click never empties the list");
      // Must come before cells(curx, cury) below, which requires a column and row of the grid.
      if (!is_grid_cell(curx, cury)) {
        require(list == before, "a click beside the map changes nothing");
        continue;
      }
      const std::string locator = cells(curx, cury).loc.str();
      // Tested before touches, because a cell touches itself and would otherwise be expected to be
      // appended again. Three entries become two, while a single entry stays.
      if (before.back() == locator) {
        require(before.size() == 1 ? list == before
                                   : list == BorderList(before.begin(), before.end() - 1),
                "a click on the last cell takes it back, unless it is the only one");
      } else if (touches(locator, before.back())) {
        BorderList appended = before;
        appended.push_back(locator);
        require(list == appended, "a click on a touching cell appends it");
      } else {
        require(list == before, "a click on a cell that does not touch changes nothing");
      }
    }
  }

  // The undoing works on a copy, so list keeps its final state for the drawing below.
  BorderList undone = list;
  // The condition does all the work: undo is called until it returns 0.
  while (history.undo(undone) > 0) {
  }
  require(undone == loaded, "undo goes back to the list as it began");

  // Larger sizes are left out: here the bitmap is at most 289 by 241 pixels, while near INT_MAX
  // the products would overflow an int.
  if (cellsize <= 2) {
    Bitmap map(kColumns * cellsize + 1, kRows * cellsize + 1);
    vykresli(map, cellsize, list);
  }
  return 0;
}
