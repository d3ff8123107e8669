// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/line_rule.h"

namespace hranovo {
namespace {

// Checks Bitmap and Canvas mostly by comparing whole pixel buffers, so a stray pixel fails a test
// as surely as a missing one. The expected picture comes from a list of points, a per-pixel check
// of the rectangle, paint_line_by_rule, or a shorter line drawn by the same Canvas. Small tables
// fix the edge, rounding and clipping rules by hand; seeded random lines then cover many slopes,
// and endpoints at the limits of int try the clipping where 32-bit differences would overflow.
constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

struct Point {
  int x = 0;
  int y = 0;
};

// Copies the pixels into a plain vector, whose == compares contents. One run from data() covers
// the picture because rows have no padding, and the count is multiplied as std::size_t.
std::vector<std::uint32_t> pixels_of(const Bitmap& bitmap) {
  return {bitmap.data(), bitmap.data() + std::size_t(bitmap.width()) * bitmap.height()};
}

// A bitmap with exactly the given pixels red.
std::vector<std::uint32_t> red_at(int width, int height, const std::vector<Point>& points) {
  Bitmap expected(width, height);
  // set_pixel asserts its range, so the points must lie on the bitmap; clipped pixels are left out
  // of the lists.
  for (const Point p : points) expected.set_pixel(p.x, p.y, kRed);
  return pixels_of(expected);
}

void draw(Bitmap& bitmap, Point from, Point to) {
  Canvas canvas(bitmap);
  canvas.pen_color = kRed;
  canvas.MoveTo(from.x, from.y);
  canvas.LineTo(to.x, to.y);
}

TEST(Bitmap, StartsBlackWithRowsTopToBottomAsArgb) {
  Bitmap bitmap(3, 2);
  EXPECT_EQ(pixels_of(bitmap), std::vector<std::uint32_t>(6, 0xFF000000u));
  bitmap.set_pixel(2, 1, kMoneyGreen);
  bitmap.set_pixel(0, 1, kRed);
  // The index is y * width + x: 1 * 3 + 2 = 5 for the green pixel and 1 * 3 + 0 = 3 for the red
  // one.
  EXPECT_EQ(bitmap.data()[5], 0xFFC0DCC0u);
  EXPECT_EQ(bitmap.data()[3], 0xFFFF0000u);
  EXPECT_EQ(bitmap.pixel(2, 1), kMoneyGreen.pixel());
}

TEST(Bitmap, CopiesKeepTheirPixelsWhileTheBitmapDrawsOn) {
  Bitmap bitmap(3, 2);
  bitmap.set_pixel(1, 0, kYellow);
  const Bitmap copy = bitmap;
  bitmap.set_pixel(1, 0, kRed);
  Canvas canvas(bitmap);
  canvas.brush_color = kMoneyGreen;
  canvas.FillRect({0, 1, 3, 2});
  EXPECT_EQ(copy.pixel(1, 0), kYellow.pixel());
  EXPECT_EQ(copy.pixel(1, 1), kBlack.pixel());
  EXPECT_EQ(bitmap.pixel(1, 0), kRed.pixel());
  EXPECT_EQ(bitmap.pixel(1, 1), kMoneyGreen.pixel());
}

TEST(CanvasFillRect, FillsLeftAndTopEdgesOnlyAndClips) {
  const struct {
    Rect rect;
  } cases[] = {
      {{1, 1, 4, 3}},
      {{0, 0, 7, 5}},
      {{2, 2, 2, 4}},
      {{2, 2, 4, 2}},
      {{4, 1, 2, 3}},
      {{3, 1, 4, 2}},
      {{-3, -2, 2, 2}},
      {{5, 3, 12, 9}},
      {{-9, 1, -1, 4}},
      {{7, 0, 9, 5}},
      {{0, 5, 7, 6}},
      {{-4, 1, 0, 3}},
      {{kMin, kMin, kMax, kMax}},
      {{kMin, 2, kMin + 1, 3}},
      {{kMax - 1, 0, kMax, 5}},
  };
  constexpr int kWidth = 7, kHeight = 5;
  for (const auto& c : cases) {
    const Rect& r = c.rect;
    Bitmap bitmap(kWidth, kHeight);
    Canvas canvas(bitmap);
    canvas.brush_color = kYellow;
    canvas.FillRect(r);

    Bitmap expected(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The fill rule pixel by pixel, with comparisons and no subtraction, so rects at the
        // limits of int need no special case. A reversed rect such as left 4, right 2 matches no x
        // and leaves the picture black.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
          expected.set_pixel(x, y, kYellow);
        }
      }
    }
    EXPECT_EQ(pixels_of(bitmap), pixels_of(expected))
        << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
  }
}

// On the line from (0, 0) to (4, 1) y is 0.25, 0.5 and 0.75 at x = 1, 2 and 3, so the exact half
// at x = 2 stays at 0 and x = 3 goes to 1.
TEST(CanvasLineTo, PaintsStartPixelButNotEndPixel) {
  const struct {
    Point from, to;
    std::vector<Point> painted;
  } cases[] = {
      {{1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {{3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}}},
      {{3, 5}, {3, 3}, {{3, 5}, {3, 4}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{5, 5}, {2, 2}, {{5, 5}, {4, 4}, {3, 3}}},
      {{3, 1}, {0, 4}, {{3, 1}, {2, 2}, {1, 3}}},
      {{2, 2}, {2, 2}, {}},
      {{2, 3}, {3, 3}, {{2, 3}}},
      // An exact half goes to the smaller coordinate, whichever way the line runs.
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
      {{0, 1}, {4, 0}, {{0, 1}, {1, 1}, {2, 0}, {3, 0}}},
      {{4, 0}, {0, 1}, {{4, 0}, {3, 0}, {2, 0}, {1, 1}}},
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      {{1, 4}, {0, 0}, {{1, 4}, {1, 3}, {0, 2}, {0, 1}}},
      // Clipped at the edges.
      {{-2, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 1}}},
      {{4, 3}, {9, 3}, {{4, 3}, {5, 3}}},
      {{-1, -1}, {2, 2}, {{0, 0}, {1, 1}}},
      {{2, -3}, {2, 8}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
  };
  constexpr int kSize = 6;
  for (const auto& c : cases) {
    Bitmap bitmap(kSize, kSize);
    draw(bitmap, c.from, c.to);
    EXPECT_EQ(pixels_of(bitmap), red_at(kSize, kSize, c.painted))
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
  }
}

TEST(CanvasLineTo, ContinuesFromTheEndOfTheLastLine) {
  Bitmap bitmap(5, 5);
  Canvas canvas(bitmap);
  canvas.pen_color = kRed;
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  // The first line leaves out its end (3, 0); this one paints it as its start, so joined lines
  // have no gap at the corner.
  canvas.LineTo(3, 3);
  canvas.MoveTo(0, 4);
  canvas.LineTo(2, 2);
  EXPECT_EQ(pixels_of(bitmap),
            red_at(5, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {0, 4}, {1, 3}}));
}

// Lines of every slope and direction, inside, across and outside the bitmap.
TEST(CanvasLineTo, PaintsEveryPixelByTheRule) {
  constexpr int kWidth = 16, kHeight = 12;
  // The fixed seed makes the engine give the same numbers on each run, so a failing line can be
  // reproduced.
  std::mt19937 random(20240601);
  // The short reach gives many lines that cross the 16 by 12 bitmap or end near it; the long one
  // puts the endpoints mostly far outside.
  for (const int reach : {40, 3000}) {
    std::uniform_int_distribution<int> coordinate(-reach, reach);
    for (int k = 0; k < 1500; ++k) {
      const Point from{coordinate(random), coordinate(random)};
      const Point to{coordinate(random), coordinate(random)};
      Bitmap bitmap(kWidth, kHeight), expected(kWidth, kHeight);
      draw(bitmap, from, to);
      paint_line_by_rule(expected, from.x, from.y, to.x, to.y, kRed);
      ASSERT_EQ(pixels_of(bitmap), pixels_of(expected))
          << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
    }
  }
}

// A line through (8, 6) reaching billions of pixels each way paints inside the bitmap what its
// short twin of the same slope through the same point paints: an unclipped walk over billions of
// steps would not finish.
TEST(CanvasLineTo, FarEndpointsCostOnlyTheVisiblePart) {
  constexpr int kWidth = 16, kHeight = 12;
  const std::pair<int, int> slopes[] = {{1, 0},  {0, 1}, {1, 1},  {1, -1},  {3, 1},
                                        {-3, 1}, {1, 7}, {2, -5}, {-7, -4}, {5, 3}};
  for (const auto& [dx, dy] : slopes) {
    // Keeps the ends within int: for slope (3, 1) far is 715827877, and 8 + 3 * far = 2147483639
    // is still below INT_MAX.
    const int far = (kMax - 16) / std::max(std::abs(dx), std::abs(dy));
    // Forty steps put both ends outside the bitmap for each slope in the list, so the left-out end
    // pixel cannot make a difference.
    const int near = 40;
    Bitmap bitmap(kWidth, kHeight), expected(kWidth, kHeight);
    draw(bitmap, {8 - dx * far, 6 - dy * far}, {8 + dx * far, 6 + dy * far});
    draw(expected, {8 - dx * near, 6 - dy * near}, {8 + dx * near, 6 + dy * near});
    EXPECT_EQ(pixels_of(bitmap), pixels_of(expected)) << dx << ", " << dy;
  }

  const struct {
    Point from, to;
    Point twin_from, twin_to;
  } extremes[] = {
      {{kMin, 3}, {kMax, 3}, {-1, 3}, {16, 3}},
      {{5, kMax}, {5, kMin}, {5, 12}, {5, -1}},
      {{kMin, kMin}, {kMax, kMax}, {-1, -1}, {12, 12}},
      {{kMin, kMax}, {kMax, 100}, {0, 0}, {0, 0}},  // passes far below the bitmap
      {{kMin, -5}, {kMax, -1}, {0, 0}, {0, 0}},     // passes above it
  };
  for (const auto& c : extremes) {
    Bitmap bitmap(kWidth, kHeight), expected(kWidth, kHeight);
    draw(bitmap, c.from, c.to);
    // A twin from (0, 0) to (0, 0) has no length and paints nothing, which is the black picture
    // expected of a line that misses the bitmap.
    draw(expected, c.twin_from, c.twin_to);
    EXPECT_EQ(pixels_of(bitmap), pixels_of(expected))
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
  }
}

}  // namespace
}  // namespace hranovo
