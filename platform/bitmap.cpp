// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bitmap.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>

namespace hranovo {

Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              kBlack.pixel()) {
  assert(width >= 0 && height >= 0);
}

std::uint32_t Bitmap::pixel(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Bitmap::set_pixel(int x, int y, Colour colour) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour.pixel();
}

void Canvas::FillRect(const Rect& rect) {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, target_.width());
  const int bottom = std::min(rect.bottom, target_.height());
  if (left >= right || top >= bottom) return;

  const std::uint32_t colour = brush_color.pixel();
  const std::size_t stride = static_cast<std::size_t>(target_.width());
  std::uint32_t* row = target_.data() + static_cast<std::size_t>(top) * stride + left;
  for (int y = top; y < bottom; ++y, row += stride) std::fill_n(row, right - left, colour);
}

void Canvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void Canvas::LineTo(int x, int y) {
  // Along the longer axis (x when both are as long) the line paints one pixel a step, from the
  // start pixel up to the end pixel, which it leaves out. The other coordinate is the exact
  // line's at that step, rounded to the nearest pixel, an exact half to the smaller coordinate.
  const std::int64_t dx = std::int64_t{x} - pen_x_;
  const std::int64_t dy = std::int64_t{y} - pen_y_;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t d_major = x_major ? dx : dy;
  const std::int64_t d_minor = x_major ? dy : dx;
  const std::int64_t major0 = x_major ? pen_x_ : pen_y_;
  const std::int64_t minor0 = x_major ? pen_y_ : pen_x_;
  const std::int64_t major_size = x_major ? target_.width() : target_.height();
  const std::int64_t minor_size = x_major ? target_.height() : target_.width();
  const int major_step = d_major < 0 ? -1 : 1;
  const int minor_step = d_minor < 0 ? -1 : 1;
  const auto steps = static_cast<std::uint64_t>(std::llabs(d_major));
  const auto rise = static_cast<std::uint64_t>(std::llabs(d_minor));  // <= steps
  pen_x_ = x;
  pen_y_ = y;

  // Only the steps whose longer-axis coordinate lies on the bitmap are walked, so a line to an
  // end far off it costs no more than one across it.
  const std::int64_t first =
      std::max<std::int64_t>(0, major_step > 0 ? -major0 : major0 - (major_size - 1));
  const std::int64_t last = std::min<std::int64_t>(
      static_cast<std::int64_t>(steps) - 1, major_step > 0 ? major_size - 1 - major0 : major0);
  if (first > last) return;

  // At step i the other coordinate has moved i * rise / steps, rounded as above: by
  // floor((2 * i * rise + bias) / (2 * steps)) pixels, where bias is steps - 1 for a line toward
  // larger coordinates (an exact half stays behind) and steps for one toward smaller coordinates
  // (an exact half goes ahead). The walk keeps that fraction's remainder, 0 <= remainder <
  // 2 * steps; a line that starts on the bitmap, as every line between cells does, needs no
  // division for it. With i < steps < 2^32 and rise <= steps every product fits in 64 bits.
  const std::uint64_t moved = static_cast<std::uint64_t>(first) * rise;
  const std::uint64_t bias = minor_step < 0 ? steps : steps - 1;
  std::uint64_t remainder = 2 * (first == 0 ? 0 : moved % steps) + bias;
  std::int64_t minor =
      minor0 + minor_step * static_cast<std::int64_t>(first == 0 ? 0 : moved / steps);
  if (remainder >= 2 * steps) {
    remainder -= 2 * steps;
    minor += minor_step;
  }
  const std::uint32_t colour = pen_color.pixel();
  std::uint32_t* const pixels = target_.data();
  const std::int64_t major_stride = x_major ? 1 : target_.width();
  const std::int64_t minor_stride = x_major ? target_.width() : 1;
  std::int64_t major = major0 + major_step * first;
  for (std::int64_t i = first; i <= last; ++i, major += major_step) {
    if (minor >= 0 && minor < minor_size)
      pixels[minor * minor_stride + major * major_stride] = colour;
    remainder += 2 * rise;
    if (remainder >= 2 * steps) {
      remainder -= 2 * steps;
      minor += minor_step;
    }
  }
}

}  // namespace hranovo
