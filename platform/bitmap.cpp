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

namespace {

// Fills n pixels from run on. The fills of the map are runs of a few pixels, and there a loop
// of one store a turn, which std::fill_n becomes unless the compiler vectorises it, takes about
// twice as long as one of four stores a turn.
void fill_run(std::uint32_t* run, int n, std::uint32_t colour) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    run[i] = colour;
    run[i + 1] = colour;
    run[i + 2] = colour;
    run[i + 3] = colour;
  }
  std::fill_n(run + i, n - i, colour);
}

}  // namespace

void Canvas::FillRect(const Rect& rect) {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, target_.width());
  const int bottom = std::min(rect.bottom, target_.height());
  if (left >= right || top >= bottom) return;

  const std::uint32_t colour = brush_color.pixel();
  const std::size_t stride = static_cast<std::size_t>(target_.width());
  std::uint32_t* row = target_.data() + static_cast<std::size_t>(top) * stride + left;
  for (int y = top; y < bottom; ++y, row += stride) fill_run(row, right - left, colour);
}

void Canvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

namespace {

// A line in Bresenham's form: n steps along the major axis (the axis of the larger difference,
// x on a tie), and at step i the minor coordinate has moved off(i) = i * dm / n rounded to the
// nearest integer, an exact half rounded back toward the start. This is what the classic
// midpoint loop paints, but any step can be computed directly, so a line that runs far outside
// the bitmap is drawn from its first visible step to its last one only.
struct Line {
  std::int64_t major0, minor0;  // start pixel
  int major_step, minor_step;   // +1 or -1
  std::uint64_t n, dm;          // 0 <= dm <= n; n pixels are painted, the end pixel is not
  bool x_major;

  Line(int x0, int y0, int x1, int y1) {
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t d_major = x_major ? dx : dy;
    const std::int64_t d_minor = x_major ? dy : dx;
    major0 = x_major ? x0 : y0;
    minor0 = x_major ? y0 : x0;
    major_step = d_major < 0 ? -1 : 1;
    minor_step = d_minor < 0 ? -1 : 1;
    n = static_cast<std::uint64_t>(std::llabs(d_major));
    dm = static_cast<std::uint64_t>(std::llabs(d_minor));
  }

  // The rounded offset from i * dm = quotient * n + remainder.
  std::uint64_t rounded(std::uint64_t quotient, std::uint64_t remainder) const {
    return quotient + (2 * remainder > n ? 1 : 0);
  }

  // REQUIRES: i < n. With i, dm < 2^32 the product fits in 64 bits.
  std::uint64_t off(std::uint64_t i) const { return rounded(i * dm / n, i * dm % n); }
};

// The steps from first to last; empty when first > last.
struct StepRange {
  std::int64_t first, last;
};

// The i at which start + step * i lies in [0, size), for step +1 or -1.
StepRange steps_inside(std::int64_t start, int step, std::int64_t size) {
  return step > 0 ? StepRange{-start, size - 1 - start} : StepRange{start - (size - 1), start};
}

StepRange intersect(StepRange a, StepRange b) {
  return {std::max(a.first, b.first), std::min(a.last, b.last)};
}

// The steps at which the line's pixel lies inside a width by height bitmap: those whose major
// coordinate lies inside, narrowed to those whose minor offset does. off() never decreases, so
// the latter form one range too, whose ends are found by bisection.
StepRange visible_steps(const Line& line, int width, int height) {
  const std::int64_t major_size = line.x_major ? width : height;
  const std::int64_t minor_size = line.x_major ? height : width;
  StepRange range = intersect({0, static_cast<std::int64_t>(line.n) - 1},
                              steps_inside(line.major0, line.major_step, major_size));
  if (range.first > range.last) return range;

  const StepRange offsets = steps_inside(line.minor0, line.minor_step, minor_size);
  const auto off = [&](std::int64_t i) {
    return static_cast<std::int64_t>(line.off(static_cast<std::uint64_t>(i)));
  };
  if (off(range.first) < offsets.first) {
    // The first step with off >= offsets.first lies in (first, last] if anywhere.
    std::int64_t below = range.first, above = range.last + 1;
    while (above - below > 1) {
      const std::int64_t mid = below + (above - below) / 2;
      (off(mid) < offsets.first ? below : above) = mid;
    }
    range.first = above;
  }
  if (range.first <= range.last && off(range.last) > offsets.last) {
    // The last step with off <= offsets.last lies in [first - 1, last).
    std::int64_t below = range.first - 1, above = range.last;
    while (above - below > 1) {
      const std::int64_t mid = below + (above - below) / 2;
      (off(mid) > offsets.last ? above : below) = mid;
    }
    range.last = below;
  }
  return range;
}

// Calls plot(x, y) for every pixel of the line from (x0, y0) to (x1, y1) inside target, from
// the start pixel on; the end pixel is left out.
template <class Plot>
void walk_line(const Bitmap& target, int x0, int y0, int x1, int y1, Plot plot) {
  const Line line(x0, y0, x1, y1);
  if (line.n == 0) return;
  // A line with both ends inside the bitmap stays inside: no division is needed to clip it.
  const auto inside = [&target](int x, int y) {
    return x >= 0 && x < target.width() && y >= 0 && y < target.height();
  };
  const StepRange visible = inside(x0, y0) && inside(x1, y1)
                                ? StepRange{0, static_cast<std::int64_t>(line.n) - 1}
                                : visible_steps(line, target.width(), target.height());
  if (visible.first > visible.last) return;

  // Walk the visible steps, keeping i * dm as quotient and remainder of n.
  std::uint64_t quotient = 0, remainder = 0;
  if (visible.first > 0) {
    const std::uint64_t product = static_cast<std::uint64_t>(visible.first) * line.dm;
    quotient = product / line.n;
    remainder = product % line.n;
  }
  for (std::int64_t i = visible.first; i <= visible.last; ++i) {
    const auto offset = static_cast<std::int64_t>(line.rounded(quotient, remainder));
    const std::int64_t major = line.major0 + line.major_step * i;
    const std::int64_t minor = line.minor0 + line.minor_step * offset;
    plot(static_cast<int>(line.x_major ? major : minor),
         static_cast<int>(line.x_major ? minor : major));
    remainder += line.dm;
    if (remainder >= line.n) {
      remainder -= line.n;
      ++quotient;
    }
  }
}

}  // namespace

void Canvas::LineTo(int x, int y) {
  std::uint32_t* const pixels = target_.data();
  const std::size_t stride = static_cast<std::size_t>(target_.width());
  const std::uint32_t colour = pen_color.pixel();
  walk_line(target_, pen_x_, pen_y_, x, y, [&](int px, int py) {
    pixels[static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px)] = colour;
  });
  pen_x_ = x;
  pen_y_ = y;
}

}  // namespace hranovo
