// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bitmap.h"
#include "storage/borderlist.h"
#include "view/mapdraw.h"

namespace hranovo {
namespace {

// A ring of one cell's width and height west of column 3 and south to row 1's bottom; its north
// side lies along the map's edge.
Borders one_ring() {
  Borders borders;
  borders.countries.push_back({"XX", "Test", {}});
  // Flag i belongs to the segment from point i to the next, so the third one marks (6000, 0) to
  // (3000, 0), the north side, which the layer must leave out.
  borders.countries[0].rings.push_back(
      {{{3000, 1500}, {6000, 1500}, {6000, 0}, {3000, 0}}, {false, false, true, false}});
  return borders;
}

struct Block {
  int left, top, right, bottom;  // inclusive
};

// Pixels outside the blocks keep a new bitmap's value, so comparing whole pictures also catches
// stray paint.
Bitmap expected_picture(int cellsize, const std::vector<Block>& blocks) {
  Bitmap picture(144 * cellsize + 1, 120 * cellsize + 1);
  for (const Block& block : blocks)
    for (int x = block.left; x <= block.right; ++x)
      for (int y = block.top; y <= block.bottom; ++y) picture.set_pixel(x, y, kBorderBlue);
  return picture;
}

// The sizes are compared first because the loops read b within a's bounds.
bool same_pixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST(BordersLayer, DrawsBorderSegmentsOnePixelWideBelowEightAndTwoFromEight) {
  struct Case {
    int cellsize;
    // At cell size 5, x = 6000 gives (6000 * 5 * 2 + 3000) / 6000 = 10, rounded down. From 8 up
    // the second pixel goes below the flat side and to the right of the steep ones, so at 8 the
    // south side fills rows 8 and 9.
    std::vector<Block> blocks;
  } const cases[] = {
      // South side, east side and west side; the north side runs along the map's edge.
      {5, {{5, 5, 10, 5}, {10, 0, 10, 5}, {5, 0, 5, 5}}},
      {7, {{7, 7, 14, 7}, {14, 0, 14, 7}, {7, 0, 7, 7}}},
      {8, {{8, 8, 16, 9}, {16, 0, 17, 8}, {8, 0, 9, 8}}},
      {12, {{12, 12, 24, 13}, {24, 0, 25, 12}, {12, 0, 13, 12}}},
  };
  for (const Case& c : cases) {
    Bitmap map(144 * c.cellsize + 1, 120 * c.cellsize + 1);
    BordersLayer(one_ring(), c.cellsize).draw(map);
    EXPECT_TRUE(same_pixels(map, expected_picture(c.cellsize, c.blocks))) << c.cellsize;
  }
}

TEST(BordersLayer, OverAMapChangesOnlyItsOwnPixelsToBlue) {
  // 3 and 5 give lines one pixel wide, 8 gives two.
  for (const int cellsize : {3, 5, 8}) {
    Bitmap map(144 * cellsize + 1, 120 * cellsize + 1);
    vykresli(map, cellsize, BorderList{"JN99JM", "JN99KM", "JN99KL"});
    Bitmap with_layer = map;
    const BordersLayer layer(builtin_borders(), cellsize);
    layer.draw(with_layer);
    // Serves as a mask: its blue pixels are the ones the layer owns.
    Bitmap layer_alone(map.width(), map.height());
    layer.draw(layer_alone);
    std::size_t changed = 0;
    for (int y = 0; y < map.height(); ++y) {
      for (int x = 0; x < map.width(); ++x) {
        const bool on_layer = layer_alone.pixel(x, y) == kBorderBlue.pixel();
        ASSERT_EQ(with_layer.pixel(x, y), on_layer ? kBorderBlue.pixel() : map.pixel(x, y))
            << x << " " << y;
        // A layer pixel that was blue on the map already does not count as changed.
        changed += with_layer.pixel(x, y) != map.pixel(x, y);
      }
    }
    // An empty layer would pass every pixel check above, so a minimum of changed pixels is needed
    // too.
    EXPECT_GT(changed, 1000u) << cellsize;
    // The map the copy came from keeps its pixels.
    Bitmap again(map.width(), map.height());
    // Drawn from the same input, this gives the pixels map had before the layer was used.
    vykresli(again, cellsize, BorderList{"JN99JM", "JN99KM", "JN99KL"});
    EXPECT_TRUE(same_pixels(map, again));
  }
}

// The map with the borders over it shows the built-in borders until others are set, and then
// those alone, at every cell size.
TEST(MapWithBorders, ShowsTheBordersSetInPlaceOfTheBuiltInOnes) {
  for (const int cellsize : {3, 8}) {
    Bitmap map(144 * cellsize + 1, 120 * cellsize + 1);
    vykresli(map, cellsize, BorderList{"JN99JM"});
    const auto layer_over_map = [&map, cellsize](const Borders& borders) {
      Bitmap picture = map;
      BordersLayer(borders, cellsize).draw(picture);
      return picture;
    };
    MapWithBorders shown;
    EXPECT_TRUE(same_pixels(shown.over(map, cellsize), layer_over_map(builtin_borders())));
    shown.set_borders(one_ring());
    EXPECT_TRUE(same_pixels(shown.over(map, cellsize), layer_over_map(one_ring())));
    EXPECT_FALSE(same_pixels(shown.over(map, cellsize), layer_over_map(builtin_borders())));
  }
}

}  // namespace
}  // namespace hranovo
