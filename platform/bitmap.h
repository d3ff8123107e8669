// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace hranovo {

// A colour as red, green and blue.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  // As 0xFFRRGGBB, the layout of a pixel in Bitmap::data().
  constexpr std::uint32_t pixel() const {
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
  }
  friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kYellow{255, 255, 0};
inline constexpr Colour kMoneyGreen{192, 220, 192};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kSkyBlue{166, 202, 240};

// An off-screen picture, created black. Pixel (0, 0) is the top-left corner. A copy is a
// bitmap of its own.
class Bitmap {
 public:
  // REQUIRES: width >= 0, height >= 0
  Bitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // REQUIRES: 0 <= x < width(), 0 <= y < height()
  std::uint32_t pixel(int x, int y) const;
  void set_pixel(int x, int y, Colour colour);

  // Rows from top to bottom, width() pixels of 0xFFRRGGBB each, no padding between rows.
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* data() { return pixels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// The left/top-inclusive, right/bottom-exclusive rectangle of a fill.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The line rule of Canvas::LineTo, in whatever units the points are given (pixels, or the cells
// of a straight stretch of the border): the line from (x0, y0) to (x1, y1) goes one step at a
// time along its longer axis (x when both are as long), and at each step its other coordinate is
// the exact line's rounded to the nearest whole number, an exact half to the smaller one. Step 0
// is the start point and step steps() the end point, so every point touches the one before it.
class LineSteps {
 public:
  // Inline: a map's drawing starts one for each entry.
  LineSteps(int x0, int y0, int x1, int y1);

  std::uint64_t steps() const { return steps_; }
  bool x_major() const { return x_major_; }
  // -1 or 1: the direction of the steps along the longer axis.
  int major_step() const { return major_step_; }

  // The point of the step the walk is at, from step 0 on.
  std::int64_t major() const { return major_; }
  std::int64_t minor() const { return minor_; }
  std::int64_t x() const { return x_major_ ? major_ : minor_; }
  std::int64_t y() const { return x_major_ ? minor_ : major_; }

  // Goes to step i, from wherever the walk is; going on from step 0 needs no division.
  // REQUIRES: i <= steps()
  void go_to(std::uint64_t i);
  // Goes on to the next step.
  void next() {
    walk(1, [](std::int64_t, std::int64_t) {});
  }
  // Calls visit(major, minor) for count steps from the one the walk is at, and leaves the walk at
  // the step after them. The walk's state is kept in locals meanwhile, which the compiler keeps
  // in registers whatever visit writes.
  template <class Visit>
  void walk(std::uint64_t count, Visit visit) {
    std::int64_t major = major_;
    std::int64_t minor = minor_;
    std::uint64_t remainder = remainder_;
    for (; count > 0; --count) {
      visit(major, minor);
      major += major_step_;
      remainder += 2 * rise_;
      if (remainder >= 2 * steps_) {
        remainder -= 2 * steps_;
        minor += minor_step_;
      }
    }
    major_ = major;
    minor_ = minor;
    remainder_ = remainder;
  }

 private:
  bool x_major_;
  int major_step_;
  int minor_step_;
  std::int64_t major0_;
  std::int64_t minor0_;
  std::uint64_t steps_;
  std::uint64_t rise_;  // <= steps_
  std::int64_t major_;
  std::int64_t minor_;
  // The fraction of a step that the other coordinate has moved beyond minor_, scaled by
  // 2 * steps_ and biased for the rounding: 0 <= remainder_ < 2 * steps_.
  std::uint64_t remainder_;

  // What the rounding adds to remainder_: steps - 1 for a line toward larger coordinates (an
  // exact half stays behind), steps for one toward smaller coordinates (an exact half goes
  // ahead); 0 for a line of no length.
  std::uint64_t bias() const { return steps_ == 0 ? 0 : minor_step_ < 0 ? steps_ : steps_ - 1; }
};

inline LineSteps::LineSteps(int x0, int y0, int x1, int y1) {
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  x_major_ = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t d_major = x_major_ ? dx : dy;
  const std::int64_t d_minor = x_major_ ? dy : dx;
  major_step_ = d_major < 0 ? -1 : 1;
  minor_step_ = d_minor < 0 ? -1 : 1;
  major0_ = x_major_ ? x0 : y0;
  minor0_ = x_major_ ? y0 : x0;
  steps_ = static_cast<std::uint64_t>(std::llabs(d_major));
  rise_ = static_cast<std::uint64_t>(std::llabs(d_minor));
  // Step 0, as go_to(0) gives it without its divisions: the walk along every line starts here.
  major_ = major0_;
  minor_ = minor0_;
  remainder_ = bias();
}

// Draws into a Bitmap with the window system's rules: FillRect fills left and top edges and
// leaves right and bottom out; LineTo paints its start pixel and not its end pixel. Everything
// outside the bitmap is clipped away.
class Canvas {
 public:
  explicit Canvas(Bitmap& target) : target_(target) {}

  Colour brush_color = kBlack;
  Colour pen_color = kBlack;  // lines are one pixel wide

  // Fills rect with brush_color; an empty rect (right <= left or bottom <= top) fills nothing.
  void FillRect(const Rect& rect);
  // Sets the current position without drawing.
  void MoveTo(int x, int y);
  // Paints with pen_color from the current position to (x, y), then moves there: one pixel for
  // each step of LineSteps but the last, the other coordinate rounded to the nearest pixel, an
  // exact half to the smaller coordinate. So horizontal, vertical and 45-degree lines are exact.
  // The cost is at most one step for each pixel of the bitmap's width or height, however far the
  // endpoints lie. A line of no length paints nothing.
  void LineTo(int x, int y);

 private:
  Bitmap& target_;
  int pen_x_ = 0;
  int pen_y_ = 0;
};

}  // namespace hranovo
