// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "borders/borderdata.h"
#include "platform/bitmap.h"

namespace hranovo {

// The colour of the real borders over the map.
inline constexpr Colour kBorderBlue{0, 0, 255};

// The real borders as the map at one cell size shows them: every segment that is a border (not
// those along the map's edge) as a blue line between its points, 1 pixel wide below cell size 8
// and 2 pixels from 8 up. The pixels are worked out once, so drawing them over a map costs one
// store each.
class BordersLayer {
 public:
  // REQUIRES: cellsize >= 1
  BordersLayer(const Borders& borders, int cellsize);

  int cellsize() const { return cellsize_; }

  // Paints the layer over map.
  // REQUIRES: map is 144 * cellsize + 1 by 120 * cellsize + 1 pixels
  void draw(Bitmap& map) const;

 private:
  int cellsize_;
  std::vector<std::uint32_t> pixels_;  // offsets into the map's pixels, each once
};

// The finished map with the real borders over it, the built-in ones unless others are given, in
// a copy of its own: the map's bitmap is never drawn into, so turning the layer off shows the map
// exactly as it was drawn.
class MapWithBorders {
 public:
  // borders are shown from the next call of over on, in place of the built-in ones.
  void set_borders(Borders borders);

  // The copy of map with the layer for cellsize over it, valid until the next call. The layer is
  // worked out on the first call for a cell size, and the copy's memory is kept between calls.
  // REQUIRES: map is 144 * cellsize + 1 by 120 * cellsize + 1 pixels
  const Bitmap& over(const Bitmap& map, int cellsize);

 private:
  std::optional<Borders> borders_;  // set_borders's; the built-in ones when empty
  std::optional<BordersLayer> layer_;
  std::optional<Bitmap> copy_;
};

}  // namespace hranovo
