// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/pointer.h"

namespace hranovo {
namespace {

// Holds the keyboard to the pointer's own rules: cell_centre must give a pixel that pointer_cell
// maps back to the same cell, and key_action must turn a key into the expected move and click. The
// table of moves takes its expected pixels from cell_centre, so it rests on the round trip checked
// first. The borders end at cell (83, 60), or at an entry off the map to show that nothing acts
// then.
TEST(KeysTest, CellCentreNamesItsCellAtEveryCellSize) {
  for (int cellsize : {1, 2, 5, 8, 13}) {
    // At cell size 1, cell 82 owns pixel 81 alone, as (81 + 1) / 1 = 82, so a centre one pixel
    // further would name 83. Column 144 cannot show that slip, since pointer_cell clamps larger
    // results to 144.
    for (auto [column, row] : {std::pair{1, 1}, {82, 60}, {144, 120}}) {
      const MapPixel centre = cell_centre(column, row, cellsize);
      const PointerCell cell = pointer_cell(centre.x, centre.y, cellsize);
      EXPECT_EQ(cell.column, column) << cellsize;
      EXPECT_EQ(cell.row, row) << cellsize;
    }
  }
}

TEST(KeysTest, ActionsFollowThePointerCell) {
  const BorderList border{"JN99JM", "JN99KM"};  // the last entry is cell (83, 60)
  const MapPixel last = cell_centre(83, 60, 5);
  struct Case {
    MapKey key;
    int curx, cury;
    std::optional<MapPixel> move;
    bool click;
  };
  const Case cases[] = {
      {MapKey::kRight, 90, 50, cell_centre(91, 50, 5), false},
      {MapKey::kLeft, 90, 50, cell_centre(89, 50, 5), false},
      {MapKey::kUp, 90, 50, cell_centre(90, 49, 5), false},
      {MapKey::kDown, 90, 50, cell_centre(90, 51, 5), false},
      // At the map's edge an arrow that way does nothing.
      {MapKey::kLeft, 1, 50, std::nullopt, false},
      {MapKey::kRight, 144, 50, std::nullopt, false},
      {MapKey::kUp, 90, 1, std::nullopt, false},
      {MapKey::kDown, 90, 120, std::nullopt, false},
      {MapKey::kClick, 90, 50, std::nullopt, true},
      {MapKey::kTakeBack, 90, 50, last, true},
      // Off the map (no move yet, a drag to the left or above): an arrow puts the pointer on the
      // last cell, and nothing else acts.
      {MapKey::kRight, 0, 0, last, false},
      {MapKey::kUp, -3, 60, last, false},
      {MapKey::kClick, 0, 0, std::nullopt, false},
      {MapKey::kTakeBack, 0, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const KeyAction action = key_action(c.key, c.curx, c.cury, 5, border);
    SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + " at " + std::to_string(c.curx) + "," +
                 std::to_string(c.cury));
    // Ends the test on a mismatch, so that an empty action.move is not dereferenced below.
    ASSERT_EQ(action.move.has_value(), c.move.has_value());
    if (c.move) {
      EXPECT_EQ(action.move->x, c.move->x);
      EXPECT_EQ(action.move->y, c.move->y);
    }
    EXPECT_EQ(action.click, c.click);
  }
}

TEST(KeysTest, ClickKeysClickWithTheirKindAndUndoIsNoPointerAction) {
  const BorderList border{"JN99JM", "JN99KM"};
  const struct {
    MapKey key;
    bool click;
    ClickKind kind;
  } cases[] = {
      {MapKey::kClick, true, ClickKind::kPlain},     {MapKey::kCutBack, true, ClickKind::kCutBack},
      {MapKey::kStretch, true, ClickKind::kStretch}, {MapKey::kUndo, false, ClickKind::kPlain},
      {MapKey::kRedo, false, ClickKind::kPlain},
  };
  for (const auto& c : cases) {
    const KeyAction action = key_action(c.key, 90, 50, 5, border);
    EXPECT_FALSE(action.move) << static_cast<int>(c.key);
    EXPECT_EQ(action.click, c.click) << static_cast<int>(c.key);
    // Undo and redo leave kind at its default, kPlain, which has no meaning without a click.
    EXPECT_EQ(action.kind, c.kind) << static_cast<int>(c.key);
    EXPECT_FALSE(key_action(c.key, 0, 0, 5, border).click) << "off the map";
  }
}

TEST(KeysTest, NothingActsWhenTheLastEntryNamesNoCell) {
  const BorderList border{"JN99JM", "AA00AA"};
  for (MapKey key : {MapKey::kRight, MapKey::kClick, MapKey::kTakeBack}) {
    // Cell (90, 50) is on the map, so it is the last entry alone that stops the arrow, the click
    // and the take-back.
    const KeyAction action = key_action(key, 90, 50, 5, border);
    EXPECT_FALSE(action.move);
    EXPECT_FALSE(action.click);
  }
}

}  // namespace
}  // namespace hranovo
