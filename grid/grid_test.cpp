// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/grid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hranovo {
namespace {

// Checks the filled grid against the locator arithmetic, and then the arithmetic by itself. The
// fixture's grid is static and filled once before its first test; the tests on it only read, so
// they can share it and run in any order. The other tests need no grid: they feed strings or
// coordinates to fx, fy, stfin and touches, short and lower-case strings among them, and compare
// with worked numbers or, for fy, with the search it must reproduce.
class BuiltGrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { build_grid(cells_); }
  static Grid cells_;
};
Grid BuiltGrid::cells_;

TEST_F(BuiltGrid, EveryCellKnowsItsPlaceAndItsLocatorLeadsBackToIt) {
  std::set<std::string> seen;
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = 1; r <= kRows; ++r) {
      const TCell& cell = cells_(c, r);
      const std::string loc = cell.loc.str();
      ASSERT_EQ(cell.x, c) << loc;
      ASSERT_EQ(cell.y, r) << loc;
      ASSERT_EQ(loc.size(), 6u) << c << "," << r;
      // fx and fy compute the place from the characters alone, so a wrong letter or digit from
      // build_grid shows up here even when x and y are right.
      ASSERT_EQ(fx(loc), c) << loc;
      ASSERT_EQ(fy(loc), r) << loc;
      ASSERT_EQ(cell.order, loc == kStartLocator ? 1 : 0) << loc;
      seen.insert(loc);
    }
  }
  // A set drops duplicates, so 17280 entries mean that no two cells share a locator.
  EXPECT_EQ(seen.size(), std::size_t{kCellCount});
}

TEST_F(BuiltGrid, WorkedExamples) {
  const struct {
    int column, row;
    const char* locator;
  } cases[] = {
      {1, 1, "JO61AX"},     {144, 1, "KO11XX"}, {1, 120, "JN67AA"},
      {144, 120, "KN17XA"}, {82, 60, "JN99JM"}, {24, 24, "JO61XA"},
      {25, 25, "JO70AX"},   {96, 72, "JN99XA"}, {97, 73, "KN08AX"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cells_(c.column, c.row).loc.str(), c.locator) << c.column << "," << c.row;
  EXPECT_EQ(cells_(82, 60).order, 1);
}

TEST_F(BuiltGrid, StorageIsColumnByColumn) {
  EXPECT_EQ(&cells_.storage()[0], &cells_(1, 1));
  EXPECT_EQ(&cells_.storage()[1], &cells_(1, 2));
  EXPECT_EQ(&cells_.storage()[120], &cells_(2, 1));
  // 81 full columns of 120 rows plus 59 rows: 9720 + 59 = 9779.
  EXPECT_EQ(&cells_.storage()[9779], &cells_(82, 60));
}

// Rows north of the grid come out as 0 or less: JO72AX gives 240 * 9 + 24 * 7 + 1 - 2352 = -23.
TEST(LocatorArithmetic, ColumnsAndRowsBeyondAndWithinTheGrid) {
  const struct {
    const char* locator;
    int column, row;
  } cases[] = {
      {"JN99JM", 82, 60},
      {"JO72AX", 25, -23},
      {"JN60AA", 1, 288},
      {"KN20AA", 145, 288},
      {"jn99jm", 7794, -2592},
      {"JN99jm", 114, 48},
      {"JN99JMxyz", 82, 60},
      {"JN99JM\r", 82, 60},
      // Y and Z are not in the row lookup, so they count as position 0.
      {"JN99JY", 82, 48},
      // Short strings: a missing character counts as code 0 in the column and as
      // position 0 in the row, which lands far off the grid.
      {"JN99J", 82, 48},
      {"", -19120, -2616},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fx(c.locator), c.column) << c.locator;
    EXPECT_EQ(fy(c.locator), c.row) << c.locator;
  }
}

TEST(LocatorArithmetic, RowFollowsTheSearchForEveryByteInEveryPlace) {
  const std::string_view letters = "XWVUTSRQPONMLKJIHGFEDCBA";
  const std::string_view digits = "9876543210";
  const auto row_by_search = [&](const std::string& s) {
    return 240 * (stfin(letters, s.substr(1, 1)) - 1) + 24 * (stfin(digits, s.substr(3, 1)) - 1) +
           stfin(letters, s.substr(5, 1)) - 2352;
  };
  // Zero-based indexes of characters 2, 4 and 6, the ones fy reads.
  for (std::size_t place : {1u, 3u, 5u}) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string locator = "JN99JM";
      // Where char is signed, bytes from 128 up become negative here, so a table lookup without
      // the unsigned cast would index before its start.
      locator[place] = static_cast<char>(byte);
      ASSERT_EQ(fy(locator), row_by_search(locator))
          << "byte " << byte << " in place " << place + 1;
    }
  }
}

TEST(LocatorArithmetic, HighBytesCountAsUnsignedCodes) {
  // 0xC8 is a Windows-1250 capital C with caron: code 200, not negative.
  EXPECT_EQ(fx("\xC8N99JM"), 240 * (200 - 65) + 24 * 9 + 10 - 2304);
}

TEST(Stfin, FindsTheLastOccurrenceOfOneCharacter) {
  const std::string_view letters = "XWVUTSRQPONMLKJIHGFEDCBA";
  const struct {
    std::string_view text, pattern;
    int position;
  } cases[] = {
      {letters, "X", 1},  {letters, "M", 12},
      {letters, "A", 24}, {"9876543210", "0", 10},
      {letters, "m", 0},  {letters, "", 0},
      {letters, "XW", 0}, {"", "X", 0},
      {"ABA", "A", 3},    {std::string_view("A\0B", 3), std::string_view("\0", 1), 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stfin(c.text, c.pattern), c.position) << c.text << " / " << c.pattern;
}

TEST(Adjacency, EdgeCornerAndAcrossSquareAndFieldBorders) {
  const struct {
    const char *a, *b;
    bool touch;
  } cases[] = {
      {"JN99JM", "JN99JM", true},  {"JN99JM", "JN99IM", true},  {"JN99JM", "JN99KL", true},
      {"JN99JM", "JN99JK", false}, {"JN99JM", "JN99LM", false}, {"JN99XA", "KN08AX", true},
      {"JO61XA", "JO70AX", true},  {"JN99XA", "JN98XX", true},  {"JN99JM", "jn99jm", false},
      {"JN99J", "JN99JM", false},
  };
  for (const auto& c : cases) {
    // Touching is symmetric, so each pair is tried both ways round.
    EXPECT_EQ(touches(c.a, c.b), c.touch) << c.a << " ~ " << c.b;
    EXPECT_EQ(touches(c.b, c.a), c.touch) << c.b << " ~ " << c.a;
  }
}

// The first column difference is -4294967295, which wrapped to 32 bits would be 1 and make the two
// places look like neighbours; touches therefore subtracts in 64 bits.
TEST(Adjacency, FarCoordinatesDoNotOverflow) {
  EXPECT_FALSE(touches(INT32_MIN, 0, INT32_MAX, 0));
  EXPECT_TRUE(touches(INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1));
}

}  // namespace
}  // namespace hranovo
