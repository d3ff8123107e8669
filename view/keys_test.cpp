// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "edit/editor.h"
#include "view/pointer.h"

namespace hranovo {
namespace {

TEST(KeysTest, CellCentreNamesItsCellAtEveryCellSize) {
  for (int cellsize : {1, 2, 5, 8, 13}) {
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
    ASSERT_EQ(action.move.has_value(), c.move.has_value());
    if (c.move) {
      EXPECT_EQ(action.move->x, c.move->x);
      EXPECT_EQ(action.move->y, c.move->y);
    }
    EXPECT_EQ(action.click, c.click);
  }
}

TEST(KeysTest, NothingActsWhenTheLastEntryNamesNoCell) {
  const BorderList border{"JN99JM", "AA00AA"};
  for (MapKey key : {MapKey::kRight, MapKey::kClick, MapKey::kTakeBack}) {
    const KeyAction action = key_action(key, 90, 50, 5, border);
    EXPECT_FALSE(action.move);
    EXPECT_FALSE(action.click);
  }
}

class Window final : public EditorWindow {
 public:
  void place(int) override {}
  void show_map(const Bitmap&) override {}
  void show_status(std::string_view line) override { status = line; }
  std::string status;
};

// A whole session from the keyboard alone, through the editor's pointer and click paths.
TEST(KeysTest, KeyboardAloneDrawsAndTakesBack) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  Window window;
  CollectingSink sink;
  Editor editor(window, sink);
  ASSERT_TRUE(editor.start_up(1024, 768, scratch.path()).ok());
  const auto press = [&](MapKey key) {
    const KeyAction action =
        key_action(key, editor.curx, editor.cury, editor.cellsize, editor.borderlist);
    if (action.move) editor.pointer_moved(action.move->x, action.move->y);
    if (action.click) {
      ASSERT_TRUE(editor.clicked().ok());
    }
  };

  press(MapKey::kClick);  // no pointer cell yet: nothing
  EXPECT_EQ(window.status, "");
  press(MapKey::kRight);  // onto the start cell
  EXPECT_EQ(window.status, "(JN99JM)   > JN99JM <    (2)  :-)");
  press(MapKey::kRight);
  EXPECT_EQ(window.status, "(JN99JM)   > JN99KM <    (2)  :-)");
  press(MapKey::kClick);
  press(MapKey::kDown);
  press(MapKey::kClick);  // the cell south of the last one touches it
  for (int i = 0; i < 3; ++i) press(MapKey::kRight);
  press(MapKey::kClick);  // three cells away: nothing
  EXPECT_EQ(editor.borderlist, (BorderList{"JN99JM", "JN99KM", "JN99KL"}));
  EXPECT_EQ(window.status, "(JN99KL)   > JN99NL <    (4)  ");

  press(MapKey::kTakeBack);  // the pointer goes to the last cell, and the click takes it back
  EXPECT_EQ(editor.borderlist, (BorderList{"JN99JM", "JN99KM"}));
  EXPECT_EQ(editor.curx, 83);
  EXPECT_EQ(editor.cury, 61);
  press(MapKey::kTakeBack);
  press(MapKey::kTakeBack);  // the start locator alone stays
  EXPECT_EQ(editor.borderlist, BorderList{"JN99JM"});
}

}  // namespace
}  // namespace hranovo
