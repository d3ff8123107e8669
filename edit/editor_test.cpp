// SPDX-License-Identifier: GPL-3.0-or-later
// Whole editing sessions without a window: start-up over the files in a directory, pointer
// moves, clicks, and the saves they make.
#include "edit/editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileerror.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_window.h"
#include "view/mapdraw.h"

namespace hranovo {
namespace {

// The list file of a border running east from the start locator, entries entries long.
std::string chain_file(int entries) { return list_file_bytes(chain_east(entries)); }

// The pixels of the map of list drawn on its own, at cell size 5.
std::vector<std::uint32_t> map_of(const BorderList& list) {
  Bitmap map(721, 601);
  vykresli(map, 5, list);
  return {map.data(), map.data() + std::size_t{721} * 601};
}

// The pixels of a map at cell size 5 inside its cells: the grid lines keep whatever lines once
// crossed them, also after the cells beyond were taken back.
std::vector<std::uint32_t> cells_of(const std::vector<std::uint32_t>& map) {
  std::vector<std::uint32_t> inside;
  for (std::size_t i = 0; i < map.size(); ++i)
    if (i % 721 % 5 != 0 && i / 721 % 5 != 0) inside.push_back(map[i]);
  return inside;
}

class EditingSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  std::string list_path() const { return scratch_.file("zapiscl6.v6m"); }
  std::string list_bytes() const {
    return std::filesystem::exists(fs_path(list_path())) ? file_contents(list_path()) : "(no file)";
  }

  // Starts on a screen of 1024 x 768, which gives cell size 5.
  Status start() { return editor_.start_up(1024, 768, scratch_.path()); }

  // Moves the pointer to the centre of cell (column, row) and clicks there.
  SaveOutcome click(int column, int row) {
    editor_.pointer_moved((column - 1) * 5 + 2, (row - 1) * 5 + 2);
    return editor_.clicked();
  }

  ScratchDir scratch_;
  RecordingWindow window_;
  Editor editor_{window_};
};

TEST_F(EditingSession, StartsWithNoFileDrawsAChainAndSavesAtEveryFifthLength) {
  ASSERT_TRUE(start().ok());
  EXPECT_EQ(window_.placed, std::vector<int>{5});
  EXPECT_EQ(editor_.cellsize(), 5);
  ASSERT_NE(editor_.mapbmp(), nullptr);
  EXPECT_EQ(editor_.mapbmp()->width(), 721);
  EXPECT_EQ(editor_.mapbmp()->height(), 601);
  EXPECT_EQ(editor_.listfilename(), list_path());
  EXPECT_EQ(editor_.gridfilename(), scratch_.file("mrizkalo.csx"));
  EXPECT_EQ(list_bytes(), chain_file(1)) << "written at once when no file is there";
  EXPECT_EQ(window_.maps_shown, 1);
  EXPECT_EQ(window_.shown, map_of({"JN99JM"}));
  EXPECT_EQ(window_.status, "") << "no status line before the first pointer move";
  EXPECT_TRUE(window_.messages.empty());

  // Three cells east: in memory only.
  for (int column : {83, 84, 85}) ASSERT_TRUE(click(column, 60).ok());
  EXPECT_EQ(editor_.borderlist(), (BorderList{"JN99JM", "JN99KM", "JN99LM", "JN99MM"}));
  EXPECT_EQ(list_bytes(), chain_file(1));
  EXPECT_EQ(window_.maps_shown, 4);
  EXPECT_EQ(window_.shown, map_of(editor_.borderlist()));

  // The status line names the cell under the pointer and the place it would take.
  editor_.pointer_moved(426, 297);
  EXPECT_EQ(editor_.curx(), 86);
  EXPECT_EQ(editor_.cury(), 60);
  EXPECT_EQ(window_.status, "(JN99MM)   > JN99NM <    (5)  :-)");

  // The fifth entry saves; taking it back does not; appending it again saves again.
  ASSERT_TRUE(editor_.clicked().ok());
  EXPECT_EQ(list_bytes(), chain_file(5));
  ASSERT_TRUE(std::filesystem::remove(fs_path(list_path())));
  ASSERT_TRUE(editor_.clicked().ok());
  EXPECT_EQ(editor_.borderlist().size(), 4u);
  EXPECT_EQ(list_bytes(), "(no file)");
  ASSERT_TRUE(editor_.clicked().ok());
  EXPECT_EQ(list_bytes(), chain_file(5));
  EXPECT_EQ(window_.shown, map_of(editor_.borderlist()));

  // A cell that does not touch changes nothing, but at length 5 the click saves again.
  ASSERT_TRUE(std::filesystem::remove(fs_path(list_path())));
  ASSERT_TRUE(click(90, 60).ok());
  EXPECT_EQ(editor_.borderlist().size(), 5u);
  EXPECT_EQ(list_bytes(), chain_file(5));

  // The sixth entry stays in memory until the end saves it.
  ASSERT_TRUE(click(87, 60).ok());
  EXPECT_EQ(list_bytes(), chain_file(5));
  ASSERT_TRUE(editor_.save().ok());
  EXPECT_EQ(list_bytes(), chain_file(6));
}

TEST_F(EditingSession, SavedBorderIsLoadedAtTheNextStart) {
  write_file(list_path(), chain_file(6));
  ASSERT_TRUE(start().ok());
  EXPECT_EQ(editor_.borderlist().size(), 6u);
  EXPECT_EQ(window_.shown, map_of(editor_.borderlist()));
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_FALSE(editor_.end_requested());

  // Taking back from six to five saves.
  ASSERT_TRUE(click(87, 60).ok());
  EXPECT_EQ(list_bytes(), chain_file(5));
}

TEST_F(EditingSession, ClickBeforeAnyPointerMoveNamesNoCell) {
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(editor_.clicked().ok());
  EXPECT_EQ(editor_.borderlist(), BorderList{"JN99JM"});
  EXPECT_EQ(window_.maps_shown, 2) << "the click still redraws";

  // Nor does the start cell clicked alone take back the only entry.
  ASSERT_TRUE(click(82, 60).ok());
  EXPECT_EQ(editor_.borderlist(), BorderList{"JN99JM"});
}

TEST_F(EditingSession, FaultyListFileEndsWithoutEverWritingIt) {
  const std::string faulty = "JN99JM\r\nJN99KM\r\nJN99KM\r\nJN99MM\r\n";
  write_file(list_path(), faulty);
  ASSERT_TRUE(start().ok());
  EXPECT_EQ(window_.messages,
            (std::vector<std::string>{"Na řádku : 4 nenavazuje lokátor [JN99MM] na lokátor "
                                      "předchozí",
                                      "Celkem chyb : 1, tento soubor nelze použít."}));
  EXPECT_TRUE(window_.end_requests == 1);
  EXPECT_TRUE(editor_.end_requested());
  EXPECT_EQ(window_.maps_shown, 1) << "the last step still draws";

  // Not the click to the fifth entry, nor any end, writes the faulty file.
  ASSERT_TRUE(click(84, 60).ok());
  EXPECT_EQ(editor_.borderlist().size(), 5u);
  ASSERT_TRUE(editor_.save().ok());
  EXPECT_EQ(list_bytes(), faulty);
}

TEST_F(EditingSession, UnreadableListFileEndsWithoutDrawingOrWriting) {
  const std::string too_large(kMaxListFileBytes + 1, 'J');
  write_file(list_path(), too_large);
  const Status status = start();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.text(), file_error(FileAction::kOpen, list_path(), EFBIG).text());
  EXPECT_TRUE(editor_.end_requested());
  EXPECT_EQ(editor_.borderlist(), BorderList{"JN99JM"});
  EXPECT_EQ(window_.maps_shown, 0);

  ASSERT_TRUE(editor_.save().ok());
  EXPECT_EQ(std::filesystem::file_size(fs_path(list_path())), too_large.size());
}

TEST_F(EditingSession, AHolderOnAMachineThatCannotBeAskedIsTheUsersChoice) {
  const std::string lock = list_path() + ".lock";
  const std::string elsewhere = "hranice-2\n4242\n123456\n";
  const std::string question =
      "Soubor \"" + list_path() +
      "\" má podle zámku otevřený Hranovo na počítači \"hranice-2\", a "
      "zda ještě běží, nelze z tohoto počítače zjistit. Otevřít ho přesto?";
  write_file(list_path(), chain_file(3));
  write_file(lock, elsewhere);

  // No: the start is refused after the question alone, having read and written nothing.
  ASSERT_TRUE(start().ok());
  EXPECT_EQ(window_.questions, std::vector<std::string>{question});
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_TRUE(editor_.start_refused());
  EXPECT_EQ(editor_.borderlist(), BorderList{"JN99JM"});
  ASSERT_TRUE(editor_.save().ok());
  EXPECT_EQ(list_bytes(), chain_file(3));
  EXPECT_EQ(file_contents(lock), elsewhere);

  // Yes: the file opens as usual.
  RecordingWindow window;
  window.answer = true;
  Editor editor(window);
  ASSERT_TRUE(editor.start_up(1024, 768, scratch_.path()).ok());
  EXPECT_EQ(window.questions, std::vector<std::string>{question});
  EXPECT_FALSE(editor.start_refused());
  EXPECT_EQ(editor.borderlist(), chain_east(3));
}

TEST_F(EditingSession, StartUpErrorLeavesTheMapUndrawnAndEditingGoesOn) {
  // A grid file cut short: its error ends start-up before the first drawing.
  write_file(scratch_.file("mrizkalo.csx"), std::string(1000, '\0'));
  const Status status = start();
  EXPECT_EQ(status.text(), "Read beyond end of file");
  EXPECT_FALSE(editor_.end_requested());
  EXPECT_EQ(window_.maps_shown, 0);

  ASSERT_TRUE(click(83, 60).ok());
  EXPECT_EQ(editor_.borderlist(), (BorderList{"JN99JM", "JN99KM"}));
  EXPECT_EQ(window_.shown, map_of(editor_.borderlist()));
  ASSERT_TRUE(editor_.save().ok()) << "the end's save writes the list file";
  EXPECT_EQ(list_bytes(), "JN99JM\r\nJN99KM\r\n");
}

// A whole session from the keyboard alone, through the editor's pointer and click paths.
TEST_F(EditingSession, KeyboardAloneDrawsAndTakesBack) {
  ASSERT_TRUE(start().ok());
  const auto press = [&](MapKey key) { ASSERT_TRUE(editor_.key_pressed(key).ok()); };

  press(MapKey::kClick);  // no pointer cell yet: nothing
  EXPECT_EQ(window_.status, "");
  press(MapKey::kRight);  // onto the start cell
  EXPECT_EQ(window_.status, "(JN99JM)   > JN99JM <    (2)  :-)");
  press(MapKey::kRight);
  EXPECT_EQ(window_.status, "(JN99JM)   > JN99KM <    (2)  :-)");
  press(MapKey::kClick);
  press(MapKey::kDown);
  press(MapKey::kClick);  // the cell south of the last one touches it
  for (int i = 0; i < 3; ++i) press(MapKey::kRight);
  press(MapKey::kClick);  // three cells away: nothing
  EXPECT_EQ(editor_.borderlist(), (BorderList{"JN99JM", "JN99KM", "JN99KL"}));
  EXPECT_EQ(window_.status, "(JN99KL)   > JN99NL <    (4)  ");

  press(MapKey::kTakeBack);  // the pointer goes to the last cell, and the click takes it back
  EXPECT_EQ(editor_.borderlist(), (BorderList{"JN99JM", "JN99KM"}));
  EXPECT_EQ(editor_.curx(), 83);
  EXPECT_EQ(editor_.cury(), 61);
  press(MapKey::kTakeBack);
  press(MapKey::kTakeBack);  // the start locator alone stays
  EXPECT_EQ(editor_.borderlist(), BorderList{"JN99JM"});
}

// Undo, redo, cut and stretch, each case a session from a list file of a chain of three
// entries east: what the border, the map, the status line and the list file are at its end.
TEST(EditingChanges, UndoRedoCutAndStretch) {
  enum What { kClick, kCut, kStretch, kUndo, kRedo };
  struct Step {
    What what;
    int column = 0, row = 0;  // where the pointer is for a click
  };
  const std::string JM = "JN99JM", KM = "JN99KM", LM = "JN99LM", MM = "JN99MM", LN = "JN99LN";
  const BorderList loaded = {JM, KM, LM};
  const struct {
    const char* name;
    std::vector<Step> steps;
    BorderList border;
    const char* status;  // after the last step, without a pointer move
    BorderList saved;    // what the list file holds then
  } cases[] = {
      {"undo of an append",
       {{kClick, 85, 60}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99MM <    (4)  :-)",
       loaded},
      {"undo after a take-back brings the cell back",
       {{kClick, 84, 60}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99LM <    (4)  :-)",
       loaded},
      {"undo back to the border as loaded, and no further",
       {{kClick, 84, 60}, {kClick, 83, 60}, {kUndo}, {kUndo}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99KM <    (4)  :-)",
       loaded},
      {"redo after undo",
       {{kClick, 85, 60}, {kClick, 86, 60}, {kUndo}, {kUndo}, {kRedo}},
       {JM, KM, LM, MM},
       "(JN99MM)   > JN99NM <    (5)  :-)",
       {JM, KM, LM, MM, "JN99NM"}},
      {"redo up to the last change, and no further",
       {{kClick, 85, 60}, {kClick, 86, 60}, {kUndo}, {kUndo}, {kRedo}, {kRedo}, {kRedo}},
       {JM, KM, LM, MM, "JN99NM"},
       "(JN99NM)   > JN99NM <    (6)  :-)",
       {JM, KM, LM, MM, "JN99NM"}},
      {"a new change drops the redo",
       {{kClick, 85, 60}, {kUndo}, {kClick, 84, 59}, {kRedo}},
       {JM, KM, LM, LN},
       "(JN99LN)   > JN99LN <    (5)  :-)",
       loaded},
      {"cut on a cell that is on the border twice: after its last entry",
       {{kClick, 84, 59},
        {kClick, 83, 59},
        {kClick, 84, 60},
        {kClick, 85, 60},
        {kClick, 86, 60},
        {kCut, 84, 60}},
       {JM, KM, LM, LN, "JN99KN", LM},
       "(JN99LM)   > JN99LM <    (7)  :-)",
       {JM, KM, LM, LN, "JN99KN", LM}},
      {"one undo brings a cut back whole",
       {{kClick, 85, 60}, {kClick, 86, 60}, {kCut, 83, 60}, {kUndo}},
       {JM, KM, LM, MM, "JN99NM"},
       "(JN99NM)   > JN99KM <    (6)  ",
       {JM, KM, LM, MM, "JN99NM"}},
      {"cut on a cell that is not on the border, or the last: nothing",
       {{kClick, 85, 60}, {kCut, 90, 60}, {kCut, 85, 60}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99MM <    (4)  :-)",
       loaded},
      {"stretch, saved at once",
       {{kStretch, 84, 64}},
       {JM, KM, LM, "JN99LL", "JN99LK", "JN99LJ", "JN99LI"},
       "(JN99LI)   > JN99LI <    (8)  :-)",
       {JM, KM, LM, "JN99LL", "JN99LK", "JN99LJ", "JN99LI"}},
      {"stretch on the last entry: nothing",
       {{kStretch, 84, 60}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99LM <    (4)  :-)",
       loaded},
      {"one undo takes a stretch back whole, and saves",
       {{kStretch, 90, 60}, {kUndo}},
       loaded,
       "(JN99LM)   > JN99RM <    (4)  ",
       loaded},
      {"undo to a length of 5 saves",
       {{kClick, 85, 60}, {kClick, 86, 60}, {kClick, 87, 60}, {kUndo}},
       {JM, KM, LM, MM, "JN99NM"},
       "(JN99NM)   > JN99OM <    (6)  :-)",
       {JM, KM, LM, MM, "JN99NM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string list_path = scratch.file("zapiscl6.v6m");
    write_file(list_path, list_file_bytes(loaded));
    RecordingWindow window;
    Editor editor(window);
    ASSERT_TRUE(editor.start_up(1024, 768, scratch.path()).ok());
    for (const Step& step : c.steps) {
      if (step.what == kUndo) {
        ASSERT_TRUE(editor.undo().ok());
        continue;
      }
      if (step.what == kRedo) {
        ASSERT_TRUE(editor.redo().ok());
        continue;
      }
      editor.pointer_moved((step.column - 1) * 5 + 2, (step.row - 1) * 5 + 2);
      const ClickKind kind = step.what == kCut       ? ClickKind::kCutBack
                             : step.what == kStretch ? ClickKind::kStretch
                                                     : ClickKind::kPlain;
      ASSERT_TRUE(editor.clicked(kind).ok());
    }
    EXPECT_EQ(editor.borderlist(), c.border);
    EXPECT_EQ(cells_of(window.shown), cells_of(map_of(c.border)));
    EXPECT_EQ(window.status, c.status);
    EXPECT_EQ(file_contents(list_path), list_file_bytes(c.saved));
  }
}

// Changes that change nothing draw nothing and save nothing; the keys undo and redo.
TEST_F(EditingSession, ChangesOfNothingDoNothing) {
  write_file(list_path(), chain_file(5));
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(std::filesystem::remove(fs_path(list_path())));
  ASSERT_TRUE(editor_.undo().ok());
  ASSERT_TRUE(editor_.redo().ok());
  ASSERT_TRUE(editor_.clicked(ClickKind::kCutBack).ok());  // no pointer cell yet
  ASSERT_TRUE(editor_.clicked(ClickKind::kStretch).ok());
  EXPECT_EQ(window_.maps_shown, 1);
  EXPECT_EQ(list_bytes(), "(no file)");

  EXPECT_EQ(window_.status, "");
  editor_.pointer_moved((87 - 1) * 5 + 2, (60 - 1) * 5 + 2);
  ASSERT_TRUE(editor_.clicked().ok());
  EXPECT_EQ(list_bytes(), "(no file)");
  ASSERT_TRUE(editor_.key_pressed(MapKey::kUndo).ok());
  EXPECT_EQ(editor_.borderlist().size(), 5u);
  EXPECT_EQ(list_bytes(), chain_file(5));
  EXPECT_EQ(window_.status, "(JN99NM)   > JN99OM <    (6)  :-)");
  ASSERT_TRUE(editor_.key_pressed(MapKey::kRedo).ok());
  EXPECT_EQ(editor_.borderlist().size(), 6u);
  EXPECT_EQ(window_.maps_shown, 4);
}

TEST(CellsizeForScreen, TheWindowFitsAndTheCellIsAtLeastOnePixel) {
  const struct {
    int width, height, cellsize;
  } cases[] = {
      {1024, 768, 5},  // the height decides
      {1920, 1080, 8}, {800, 600, 4}, {20 + 144 * 13, 70 + 120 * 13, 13},
      {164, 190, 1},  // the smallest screen for 1
      {163, 190, 1},  // smaller ones still give 1; the map is then larger than the screen
      {164, 189, 1},   {0, 0, 1},     {-20, -70, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cellsize_for_screen(c.width, c.height), c.cellsize) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace hranovo
