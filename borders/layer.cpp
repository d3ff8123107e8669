// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/layer.h"

#include <cassert>
#include <cstdlib>
#include <utility>

#include "grid/grid.h"

namespace hranovo {

namespace {

// The pixel of a lattice position: the grid lines of a cell's west and north edges lie at its
// lattice origin, so a position maps to the nearest pixel on the same scale.
int to_pixel(std::int32_t units, int cellsize, std::int32_t units_per_cell) {
  return static_cast<int>((std::int64_t{units} * cellsize * 2 + units_per_cell) /
                          (2 * std::int64_t{units_per_cell}));
}

void draw_segment(Canvas& canvas, Bitmap& target, int x0, int y0, int x1, int y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
  // LineTo leaves its end pixel out; the next segment paints it, except at a run's end.
  if (x1 >= 0 && y1 >= 0 && x1 < target.width() && y1 < target.height())
    target.set_pixel(x1, y1, canvas.pen_color);
}

}  // namespace

BordersLayer::BordersLayer(const Borders& borders, int cellsize) : cellsize_(cellsize) {
  assert(cellsize >= 1);
  Bitmap scratch(kColumns * cellsize + 1, kRows * cellsize + 1);
  Canvas canvas(scratch);
  canvas.pen_color = kBorderBlue;
  const bool wide = cellsize >= 8;
  for (const Country& country : borders.countries) {
    for (const BorderRing& ring : country.rings) {
      const std::size_t n = ring.points.size();
      for (std::size_t i = 0; i < n; ++i) {
        if (ring.along_edge[i]) continue;
        const LatticePoint a = ring.points[i];
        const LatticePoint b = ring.points[(i + 1) % n];
        const int x0 = to_pixel(a.x, cellsize, kUnitsPerColumn);
        const int y0 = to_pixel(a.y, cellsize, kUnitsPerRow);
        const int x1 = to_pixel(b.x, cellsize, kUnitsPerColumn);
        const int y1 = to_pixel(b.y, cellsize, kUnitsPerRow);
        draw_segment(canvas, scratch, x0, y0, x1, y1);
        if (wide) {
          // The second pixel lies across the line's run: below a flat line, beside a steep one.
          const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
          draw_segment(canvas, scratch, x0 + !flat, y0 + flat, x1 + !flat, y1 + flat);
        }
      }
    }
  }
  const std::uint32_t blue = kBorderBlue.pixel();
  const std::uint32_t* data = scratch.data();
  const std::size_t count = static_cast<std::size_t>(scratch.width()) * scratch.height();
  for (std::size_t i = 0; i < count; ++i)
    if (data[i] == blue) pixels_.push_back(static_cast<std::uint32_t>(i));
}

void BordersLayer::draw(Bitmap& map) const {
  assert(map.width() == kColumns * cellsize_ + 1 && map.height() == kRows * cellsize_ + 1);
  std::uint32_t* data = map.data();
  const std::uint32_t blue = kBorderBlue.pixel();
  for (const std::uint32_t offset : pixels_) data[offset] = blue;
}

void MapWithBorders::set_borders(Borders borders) {
  borders_ = std::move(borders);
  layer_.reset();
}

const Bitmap& MapWithBorders::over(const Bitmap& map, int cellsize) {
  if (!layer_ || layer_->cellsize() != cellsize)
    layer_.emplace(borders_ ? *borders_ : builtin_borders(), cellsize);
  copy_ = map;
  layer_->draw(*copy_);
  return *copy_;
}

}  // namespace hranovo
