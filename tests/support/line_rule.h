// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/bitmap.h"

namespace hranovo {

// The rule of a drawn line, pixel by pixel, for tests to hold drawings against. The line from
// (x0, y0) to (x1, y1) paints one pixel for each step along its longer axis (x when both are as
// long), from the start pixel up to the end pixel, which it leaves out. The pixel's other
// coordinate is the one nearest to the exact line's there, an exact half going to the smaller
// coordinate. Each pixel is worked out on its own from that, with no running error term, and
// pixels outside the bitmap are left out.
// REQUIRES: coordinates within a few million of the bitmap
inline void paint_line_by_rule(Bitmap& bitmap, int x0, int y0, int x1, int y1, Colour colour) {
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = x_major ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minor0 = x_major ? y0 : x0;
  const std::int64_t d_minor = x_major ? dy : dx;
  for (std::int64_t i = 0; i < steps; ++i) {
    const std::int64_t major = (x_major ? x0 : y0) + major_step * i;
    // The exact coordinate is e = minor0 + d_minor * i / steps, and the pixel m is the one with
    // m - 1/2 < e <= m + 1/2: the smallest m with 2 * steps * m >= 2 * steps * e - steps.
    const std::int64_t twice_scaled = 2 * (minor0 * steps + d_minor * i) - steps;
    const std::int64_t scale = 2 * steps;
    const std::int64_t minor =
        twice_scaled >= 0 ? (twice_scaled + scale - 1) / scale : -((-twice_scaled) / scale);
    const std::int64_t x = x_major ? major : minor;
    const std::int64_t y = x_major ? minor : major;
    if (x >= 0 && x < bitmap.width() && y >= 0 && y < bitmap.height()) {
      bitmap.set_pixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
}

}  // namespace hranovo
