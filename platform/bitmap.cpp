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

void LineSteps::go_to(std::uint64_t i) {
  assert(i <= steps_);
  // At step i the other coordinate has moved i * rise / steps, rounded as above: by
  // floor((2 * i * rise + bias) / (2 * steps)). With i <= steps < 2^32 and rise <= steps every
  // product fits in 64 bits.
  if (i == 0) {
    major_ = major0_;
    minor_ = minor0_;
    remainder_ = bias();
    return;
  }
  const std::uint64_t moved = i * rise_;
  remainder_ = 2 * (moved % steps_) + bias();
  minor_ = minor0_ + minor_step_ * static_cast<std::int64_t>(moved / steps_);
  if (remainder_ >= 2 * steps_) {
    remainder_ -= 2 * steps_;
    minor_ += minor_step_;
  }
  major_ = major0_ + major_step_ * static_cast<std::int64_t>(i);
}

void Canvas::LineTo(int x, int y) {
  // The line paints the steps of LineSteps from the start pixel up to the end pixel, which it
  // leaves out.
  LineSteps line(pen_x_, pen_y_, x, y);
  pen_x_ = x;
  pen_y_ = y;
  const std::int64_t major_size = line.x_major() ? target_.width() : target_.height();
  const std::int64_t minor_size = line.x_major() ? target_.height() : target_.width();

  // Only the steps whose longer-axis coordinate lies on the bitmap are walked, so a line to an
  // end far off it costs no more than one across it; a line that starts on the bitmap, as every
  // line between cells does, starts at step 0.
  const std::int64_t major0 = line.major();
  const std::int64_t first =
      std::max<std::int64_t>(0, line.major_step() > 0 ? -major0 : major0 - (major_size - 1));
  const std::int64_t last =
      std::min<std::int64_t>(static_cast<std::int64_t>(line.steps()) - 1,
                             line.major_step() > 0 ? major_size - 1 - major0 : major0);
  if (first > last) return;
  if (first > 0) line.go_to(static_cast<std::uint64_t>(first));

  const std::uint32_t colour = pen_color.pixel();
  std::uint32_t* const pixels = target_.data();
  const std::int64_t major_stride = line.x_major() ? 1 : target_.width();
  const std::int64_t minor_stride = line.x_major() ? target_.width() : 1;
  line.walk(static_cast<std::uint64_t>(last - first + 1),
            [&](std::int64_t major, std::int64_t minor) {
              if (minor >= 0 && minor < minor_size)
                pixels[minor * minor_stride + major * major_stride] = colour;
            });
}

}  // namespace hranovo
