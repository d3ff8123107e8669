// SPDX-License-Identifier: GPL-3.0-or-later
// Grid files that end too early or hold random bytes, converted at start-up from the disk.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "platform/filekind.h"
#include "platform/files.h"
#include "platform/text.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"
#include "storage/startup.h"
#include "tests/support/fixtures.h"
#include "view/pointer.h"

namespace hranovo {
namespace {

// A whole grid file of the built grid in which record k has x = -(k + 1) and order k + 1, so
// that every cell it replaces is told apart and, were the file whole, all of them would be on
// the border.
std::string marked_grid_file() {
  const auto cells = new_built_grid();
  for (std::size_t k = 0; k < kCellCount; ++k) {
    cells->storage()[k].x = -static_cast<std::int32_t>(k + 1);
    cells->storage()[k].order = static_cast<std::int32_t>(k + 1);
  }
  return grid_file_bytes(*cells);
}

TEST(TruncatedGridFile, FailsAtStartUpKeepsTheFileAndWritesNoListFile) {
  const std::string file = marked_grid_file();
  // Record boundaries at the start, around the start cell's record and at the end, and a cut
  // after every field inside the first, the start cell's and the last record.
  std::vector<std::size_t> lengths = {0, 40, 60, 195'560, 195'580, 195'600, 345'560, 345'580};
  for (const std::size_t record : {0, 9779, kCellCount - 1})
    for (const std::size_t cut : {1, 4, 8, 9, 12, 15, 16, 19})
      lengths.push_back(record * kGridRecordSize + cut);

  for (const std::size_t length : lengths) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const FilePaths paths = file_paths_in(dir.path());
    write_file(paths.gridfilename, file.substr(0, length));
    const auto cells = new_built_grid();
    ListFileSession listfile(paths.listfilename);

    const Loaded loaded = fill_border_list(paths, *cells, listfile);
    EXPECT_EQ(loaded.error.text(), "Read beyond end of file") << length;
    EXPECT_EQ(loaded.list, BorderList{std::string(kStartLocator)}) << length;
    EXPECT_TRUE(loaded.messages.empty()) << length;
    EXPECT_EQ(file_kind(paths.listfilename), FileKind::kMissing) << length;
    EXPECT_EQ(file_contents(paths.gridfilename), file.substr(0, length)) << length;

    // The whole records before the cut replaced their cells; the one cut short did not.
    const std::size_t whole = length / kGridRecordSize;
    if (whole > 0) {
      EXPECT_EQ(cells->storage()[whole - 1].x, -static_cast<int>(whole)) << length;
    }
    EXPECT_EQ(cells->storage()[whole].x, static_cast<int>(whole / kRows + 1)) << length;
  }
}

TEST(RandomGridFile, ConvertsOnceAndTheNextStartLeavesItsListFileAlone) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string file(kGridFileSize, '\0');
  for (char& c : file) c = static_cast<char>(byte(random));

  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const FilePaths paths = file_paths_in(dir.path());
  write_file(paths.gridfilename, file);
  auto cells = new_built_grid();
  ListFileSession listfile(paths.listfilename);
  const Loaded loaded = fill_border_list(paths, *cells, listfile);
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_TRUE(loaded.messages.empty());
  const BorderList& list = loaded.list;
  EXPECT_GT(list.size(), 1u);
  for (const std::string& entry : list)
    ASSERT_EQ(entry.size(), 6u) << testing::PrintToString(entry);
  EXPECT_EQ(file_kind(paths.gridfilename), FileKind::kMissing);
  const std::string list_file = file_contents(paths.listfilename);
  EXPECT_EQ(list_file, format_list(list));

  // The pointer can stand on any cell of the grid the file left behind: the status line shows
  // the cell's locator, whatever its bytes, as its characters, and smiles where it touches.
  const std::string head = "(" + cp1250_to_utf8(list.back()) + ")   > ";
  const std::string tail = " <    (" + std::to_string(list.size() + 1) + ")  ";
  int touching = 0;
  for (std::int32_t column = 1; column <= kColumns; ++column)
    for (std::int32_t row = 1; row <= kRows; ++row) {
      const std::string locator = (*cells)(column, row).loc.str();
      const bool touches_last = touches(locator, list.back());
      touching += touches_last;
      ASSERT_EQ(status_line(*cells, list, column, row),
                head + cp1250_to_utf8(locator) + tail + (touches_last ? ":-)" : ""))
          << column << ", " << row << ": " << testing::PrintToString(locator);
    }
  EXPECT_GE(touching, 1) << "the last entry's own cell touches it";

  // The next start checks that list file, finds it broken, and ends without touching it.
  ListFileSession next_listfile(paths.listfilename);
  const Loaded next = fill_border_list(paths, *new_built_grid(), next_listfile);
  ASSERT_TRUE(next.error.ok());
  EXPECT_FALSE(next.usable);
  EXPECT_FALSE(next.list.empty());
  EXPECT_EQ(file_contents(paths.listfilename), list_file);
}

}  // namespace
}  // namespace hranovo
