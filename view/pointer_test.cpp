// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/pointer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/fixtures.h"
#include "tests/support/line_rule.h"

namespace hranovo {
namespace {

// Checks the way from a pointer pixel to a changed border: the cell under the pixel, the status
// line, then the edits of a plain click, a cut-back and a stretch. Most cases start from the
// single cell (82, 60) and name its neighbours by locator, where the fifth character grows
// eastward and the sixth grows northward, against the row numbers. Stretches are also compared
// with a separately written line rule, for every target cell on the map.
constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

TEST(PointerCell, EachCellOwnsTheGridLinesOnItsLeftAndTop) {
  // The extremes would overflow 32-bit sums or negations. With kMin at cell size 5, (-2147483648 +
  // 5) / 5 truncates to -429496728, which stays unclamped because only the upper end has a limit.
  // With kMax as pixel and cell size, the sum is twice kMax and the column is 2.
  const struct {
    int x, y, cellsize;
    std::int32_t column, row;
  } cases[] = {
      {0, 0, 5, 1, 1},
      {4, 4, 5, 1, 1},
      {5, 9, 5, 2, 2},
      {409, 299, 5, 82, 60},
      {410, 300, 5, 83, 61},
      {715, 595, 5, 144, 120},
      {720, 600, 5, 144, 120},  // the last pixel column and row
      {5000, 601, 5, 144, 120},
      {-1, -4, 5, 0, 0},
      {-5, -6, 5, 0, 0},  // truncated toward zero
      {-10, -11, 5, -1, -1},
      {kMin, kMax, 5, -429496728, 120},
      {kMax, kMin, 5, 144, -429496728},
      {kMin, kMin, 1, kMin + 1, kMin + 1},
      {kMax, 119, 1, 144, 120},
      {kMax, kMax - 1, kMax, 2, 1},
      {kMin, -1, kMax, 0, 0},
  };
  for (const auto& c : cases) {
    const PointerCell cell = pointer_cell(c.x, c.y, c.cellsize);
    EXPECT_EQ(cell.column, c.column) << c.x << ", " << c.y << " at " << c.cellsize;
    EXPECT_EQ(cell.row, c.row) << c.x << ", " << c.y << " at " << c.cellsize;
  }
}

class PointerTest : public testing::Test {
 protected:
  // The grid is handed out const, so a test that needs a different cell changes a copy of its own.
  static const Grid& cells() { return built_grid(); }
};

constexpr const char* kStart = "JN99JM";  // column 82, row 60

TEST_F(PointerTest, StatusLine) {
  // The number is the place a new entry would take, so nine entries show 10. The last entry's own
  // cell counts as touching and gets the mark too. Without the mark the line still ends in two
  // spaces, which the comparison includes.
  const struct {
    BorderList borderlist;
    std::int32_t curx, cury;
    const char* expected;
  } cases[] = {
      {{kStart}, 83, 60, "(JN99JM)   > JN99KM <    (2)  :-)"},
      {{kStart}, 84, 60, "(JN99JM)   > JN99LM <    (2)  "},
      {{kStart}, 82, 60, "(JN99JM)   > JN99JM <    (2)  :-)"},
      {{kStart}, 81, 59, "(JN99JM)   > JN99IN <    (2)  :-)"},  // corner
      {{kStart}, 82, 62, "(JN99JM)   > JN99JK <    (2)  "},
      {{kStart, "JN99KM", "JN99LM", "JN99MM", "JN99NM", "JN99OM", "JN99PM", "JN99QM", "JN99RM"},
       91,
       61,
       "(JN99RM)   > JN99SL <    (10)  :-)"},
      {{kStart, "JN99KM\x8A"}, 83, 60, "(JN99KM\xC5\xA0)   > JN99KM <    (3)  :-)"},
      {{kStart}, 0, 0, "(JN99JM)   >  <    (2)  "},
      {{kStart}, -1, 60, "(JN99JM)   >  <    (2)  "},
      {{kStart}, 82, 0, "(JN99JM)   >  <    (2)  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_line(cells(), c.borderlist, c.curx, c.cury), c.expected)
        << c.borderlist.back() << " at " << c.curx << ", " << c.cury;
  }
}

TEST_F(PointerTest, StatusLineShowsTheCellsLocatorAsUtf8) {
  auto converted = std::make_unique<Grid>(cells());
  (*converted)(83, 60).loc.chars[5] = '\x8E';  // Windows-1250 Ž
  // The mark is gone although (83, 60) lies beside the start cell: testik judges by the locator
  // stored in the cell, and the changed sixth character no longer names a neighbour.
  EXPECT_EQ(status_line(*converted, {kStart}, 83, 60), "(JN99JM)   > JN99K\xC5\xBD <    (2)  ");
}

TEST_F(PointerTest, Click) {
  // These chains run east from column 82, so they end at columns 85, 86 and 87, and a click at
  // column 86 extends the first but shortens the second.
  const BorderList four = {kStart, "JN99KM", "JN99LM", "JN99MM"};
  const BorderList five = {kStart, "JN99KM", "JN99LM", "JN99MM", "JN99NM"};
  const BorderList six = {kStart, "JN99KM", "JN99LM", "JN99MM", "JN99NM", "JN99OM"};
  const struct {
    const char* name;
    BorderList before;
    std::int32_t curx, cury;
    BorderList after;
    bool save_due;
  } cases[] = {
      {"touching: appended", {kStart}, 83, 60, {kStart, "JN99KM"}, false},
      {"last cell: taken back", {kStart, "JN99KM"}, 83, 60, {kStart}, false},
      {"corner: appended", {kStart}, 81, 59, {kStart, "JN99IN"}, false},
      {"not touching: unchanged", {kStart}, 84, 60, {kStart}, false},
      {"only entry: kept", {kStart}, 82, 60, {kStart}, false},
      {"cell already on the border: appended again",
       {kStart, "JN99KM"},
       82,
       60,
       {kStart, "JN99KM", kStart},
       false},
      {"last entry longer than six: the cell is appended",
       {kStart, "JN99JMX"},
       82,
       60,
       {kStart, "JN99JMX", kStart},
       false},
      {"left of the map: nothing", {kStart}, 0, 60, {kStart}, false},
      {"above the map: nothing", {kStart}, 82, -3, {kStart}, false},
      {"fifth entry appended: saved", four, 86, 60, five, true},
      {"taken back to four: not saved", five, 86, 60, four, false},
      {"taken back to five: saved", six, 87, 60, five, true},
      {"no change at five: saved again", five, 90, 60, five, true},
  };
  for (const auto& c : cases) {
    BorderList borderlist = c.before;
    const std::optional<BorderEdit> edit = click_edit(cells(), borderlist, c.curx, c.cury);
    // Must come before apply_edit, while borderlist still holds the old entries: an edit is
    // expected exactly when the list is to change.
    EXPECT_EQ(edit.has_value(), borderlist != c.after) << c.name;
    if (edit) apply_edit(borderlist, *edit);
    EXPECT_EQ(borderlist, c.after) << c.name;
    // Looks at the length after the click, so five entries are due for saving even when the click
    // changed nothing.
    EXPECT_EQ(save_due_after_click(borderlist), c.save_due) << c.name;
  }
}

TEST_F(PointerTest, CutBackTakesBackWhatFollowsTheCellsLastEntry) {
  // The start cell twice, and a last entry with a byte after its locator: entries count by the
  // cell their column and row name.
  const BorderList border = {kStart, "JN99KM", "JN99KN", kStart, "JN99IM", "JN99IN\x8A"};
  const struct {
    const char* name;
    std::int32_t curx, cury;
    // The number of entries left, one more than the index of the cell's last entry. The start cell
    // stands at indices 0 and 3, so a cut there keeps 4.
    std::optional<std::size_t> keep;
  } cases[] = {
      {"a cell on the border twice: after its last entry", 82, 60, 4},
      {"a cell on it once", 83, 60, 2},
      {"the cell before the last", 81, 60, 5},
      {"the last entry's cell: nothing after it", 81, 59, std::nullopt},
      {"a cell not on the border", 90, 60, std::nullopt},
      {"off the map", 0, 60, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<BorderEdit> edit = cut_edit(border, c.curx, c.cury);
    ASSERT_EQ(edit.has_value(), c.keep.has_value()) << c.name;
    if (!edit) continue;
    EXPECT_EQ(edit->keep, *c.keep) << c.name;
    EXPECT_TRUE(edit->added.empty()) << c.name;
  }
}

TEST_F(PointerTest, StretchAppendsTheStraightChainToTheCell) {
  // In the shallow cases the tie falls on the second of four steps. Going to (86, 61), the row
  // there is 60.5 and becomes 60; going to (78, 59), it is 59.5 and becomes 59. Rounding is
  // therefore toward the smaller row in both directions, not toward the start.
  const struct {
    const char* name;
    std::int32_t curx, cury;
    BorderList added;
  } cases[] = {
      {"east", 85, 60, {"JN99KM", "JN99LM", "JN99MM"}},
      {"west", 79, 60, {"JN99IM", "JN99HM", "JN99GM"}},
      {"north", 82, 57, {"JN99JN", "JN99JO", "JN99JP"}},
      {"south", 82, 63, {"JN99JL", "JN99JK", "JN99JJ"}},
      {"north-east", 85, 57, {"JN99KN", "JN99LO", "JN99MP"}},
      {"north-west", 79, 57, {"JN99IN", "JN99HO", "JN99GP"}},
      {"south-east", 85, 63, {"JN99KL", "JN99LK", "JN99MJ"}},
      {"south-west", 79, 63, {"JN99IL", "JN99HK", "JN99GJ"}},
      // Half way the line lies on the edge between two rows: the smaller row, as the map's line.
      {"shallow, east and south", 86, 61, {"JN99KM", "JN99LM", "JN99ML", "JN99NL"}},
      {"shallow, west and north", 78, 59, {"JN99IM", "JN99HN", "JN99GN", "JN99FN"}},
      {"a touching cell alone", 83, 61, {"JN99KL"}},
      {"across a square's edge",
       72,
       60,
       {"JN99IM", "JN99HM", "JN99GM", "JN99FM", "JN99EM", "JN99DM", "JN99CM", "JN99BM", "JN99AM",
        "JN89XM"}},
  };
  for (const auto& c : cases) {
    const std::optional<BorderEdit> edit = stretch_edit(cells(), {kStart}, c.curx, c.cury);
    ASSERT_TRUE(edit.has_value()) << c.name;
    EXPECT_EQ(edit->keep, 1u) << c.name;
    EXPECT_EQ(edit->added, c.added) << c.name;
  }
  // The start's own cell, which leaves no step to take, then one cell past the left edge and one
  // past the bottom.
  for (auto [curx, cury] : {std::pair{82, 60}, {0, 60}, {82, 121}})
    EXPECT_FALSE(stretch_edit(cells(), {kStart}, curx, cury)) << curx << ", " << cury;
  // The pointer cell is on the map here, so the refusal comes from the last entry.
  EXPECT_FALSE(stretch_edit(cells(), {kStart, "AA00AA"}, 82, 60)) << "a last entry off the map";
}

// The cells of every stretch from two places to every cell of the map are the pixels of the
// drawing's line rule on a bitmap with one pixel a cell, worked out on its own (line_rule.h),
// and each touches the one before it.
TEST_F(PointerTest, StretchCellsAreTheLineRulesToEveryCell) {
  Bitmap lattice(kColumns + 1, kRows + 1);  // pixel (column, row) is that cell
  // The second start is cell (25, 25), which gives long lines to the east and south, up to 119
  // steps across.
  for (const std::string& from : {std::string(kStart), std::string("JO70AX")}) {
    const BorderList border{from};
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const std::optional<BorderEdit> edit = stretch_edit(cells(), border, column, row);
        if (column == fx(from) && row == fy(from)) {
          EXPECT_FALSE(edit);
          continue;
        }
        ASSERT_TRUE(edit) << column << ", " << row;
        // The loop below does not look up the target's pixel, because the line rule leaves its end
        // unpainted, so the last cell is checked here.
        ASSERT_EQ(edit->added.back(), cells()(column, row).loc.str());
        paint_line_by_rule(lattice, fx(from), fy(from), column, row, kRed);
        std::string before = from;
        for (const std::string& cell : edit->added) {
          ASSERT_TRUE(touches(before, cell)) << before << " " << cell;
          // The rule paints its start and not its end, one pixel for each cell appended.
          ASSERT_EQ(lattice.pixel(fx(before), fy(before)), kRed.pixel())
              << from << " to " << column << ", " << row << ": " << before;
          // The pixel check trails one cell behind: it covers the start and each appended cell but
          // the last.
          before = cell;
        }
        // Paints the same pixels black again. Red left over from one target could let a wrong cell
        // pass for the next.
        paint_line_by_rule(lattice, fx(from), fy(from), column, row, kBlack);
      }
    }
  }
}

TEST_F(PointerTest, TestikNamesNoCellOutsideTheGrid) {
  // Columns 0 and 145 and rows 0 and 121 lie just past the edges. A cell touches itself, so (82,
  // 60) is true.
  const struct {
    std::int32_t column, row;
    bool touching;
  } cases[] = {
      {82, 60, true}, {83, 61, true},   {84, 60, false},  {0, 60, false},
      {82, 0, false}, {145, 60, false}, {82, 121, false}, {kMin, kMin, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testik(cells(), {kStart}, c.column, c.row), c.touching) << c.column << ", " << c.row;
  }
}

}  // namespace
}  // namespace hranovo
