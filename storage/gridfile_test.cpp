// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/gridfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fileerror.h"
#include "storage/startup.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

// Checks the conversion of grid files on single records, on whole files in memory and on files on
// disk. A test alters the cells of a GridFileCells, turns them into file bytes and converts those
// over a second, freshly built grid, so that whatever was read shows as a difference from the
// built state. The tests on disk run loaddata in a scratch directory and compare the returned
// Loaded with what became of the list file and the grid file.
const std::string kStart(kStartLocator);

// The cells a grid file is made from: the built grid with every order 0 unless set.
struct GridFileCells {
  // The start cell's order is cleared, so that a source on which a test sets nothing adds nothing
  // to the border.
  GridFileCells() : cells(new_built_grid()) { cells->storage()[index_of(kStartLocator)].order = 0; }

  // The storage index of a locator's cell: whole columns first, then the row. The start cell,
  // column 82 and row 60, gives 81 * 120 + 59 = 9,779.
  static std::size_t index_of(std::string_view locator) {
    return static_cast<std::size_t>(fx(locator) - 1) * kRows +
           static_cast<std::size_t>(fy(locator) - 1);
  }
  TCell& at(std::string_view locator) { return cells->storage()[index_of(locator)]; }

  // The grid file of cells, every alignment byte A5: it is never read.
  std::string bytes() const {
    std::string file = grid_file_bytes(*cells);
    for (std::size_t k = 0; k < kCellCount; ++k) file[k * kGridRecordSize + 15] = '\xA5';
    return file;
  }

  std::unique_ptr<Grid> cells;
};

// Compares the locators as strings, so places of chars past the length do not count here; k only
// names the record in a failure.
void expect_same_cell(const TCell& actual, const TCell& expected, std::size_t k) {
  EXPECT_EQ(actual.x, expected.x) << "record " << k;
  EXPECT_EQ(actual.y, expected.y) << "record " << k;
  EXPECT_EQ(actual.loc.str(), expected.loc.str()) << "record " << k;
  EXPECT_EQ(actual.order, expected.order) << "record " << k;
}

TEST(GridBytes, RecordsReplaceCellsInStorageOrder) {
  GridFileCells source;
  // Each record gets its own x and y, so one that landed in another cell would show. The negative
  // y also exercises the sign.
  for (std::size_t k = 0; k < kCellCount; ++k) {
    TCell& cell = source.cells->storage()[k];
    cell.x = static_cast<std::int32_t>(1000 + k);  // taken over unchecked
    cell.y = -static_cast<std::int32_t>(k);
  }
  std::string file = source.bytes();
  // Record 9,779 is the start cell's (column 82, row 60), spelled out byte by byte.
  const std::string start_record(
      "\xFE\xFF\xFF\xFF"
      "\x04\x03\x02\x01"
      "\x06"
      "ABCDEF"
      "\xEE"
      "\x01\x00\x00\x7F",
      20);
  // 195,580 is 9,779 * 20. The new record is as long as the old one, so the records after it keep
  // their places.
  file.replace(195'580, 20, start_record);
  // The same record as a cell: FE FF FF FF is -2, 04 03 02 01 is 0x01020304 and 01 00 00 7F is
  // 0x7F000001. The alignment byte EE appears in no field.
  source.cells->storage()[9'779] = {
      -2, 0x01020304, {6, {'A', 'B', 'C', 'D', 'E', 'F'}}, 0x7F000001};

  auto cells = new_built_grid();
  BorderList list{kStart};
  ASSERT_TRUE(convert_grid_bytes(file, *cells, list).ok());

  // The start cell is the only one with an order of 1 or more, and its entry is the locator from
  // the record, not the one that the built grid has there.
  EXPECT_EQ(list, (BorderList{kStart, "ABCDEF"}));
  EXPECT_EQ((*cells)(82, 60).loc.str(), "ABCDEF");
  for (std::size_t k = 0; k < kCellCount; ++k)
    expect_same_cell(cells->storage()[k], source.cells->storage()[k], k);
}

// The records contain NUL bytes, so each string is made with its length of 20. The last row takes
// the extremes, INT32_MIN as 00 00 00 80 and INT32_MAX as FF FF FF 7F, and a length of 3 with
// further characters behind it.
TEST(GridRecord, EncodedAsTheLayoutSaysAndDecodedBack) {
  const struct {
    TCell cell;
    std::string record;
  } cases[] = {
      {{82, 60, {6, {'J', 'N', '9', '9', 'J', 'M'}}, 1},
       std::string("\x52\0\0\0\x3C\0\0\0\x06JN99JM\0\x01\0\0\0", 20)},
      {{-2, 0x01020304, {6, {'A', 'B', 'C', 'D', 'E', 'F'}}, 0x7F000001},
       std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01\x06"
                   "ABCDEF\0\x01\0\0\x7F",
                   20)},
      {{INT32_MIN, INT32_MAX, {3, {'a', '\xE8', '\0', 'x', 'y', 'z'}}, 0},
       std::string("\0\0\0\x80\xFF\xFF\xFF\x7F\x03"
                   "a\xE8\0xyz\0\0\0\0\0",
                   20)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_grid_record(c.cell), c.record) << testing::PrintToString(c.record);
    const TCell decoded = decode_grid_record(c.record);
    expect_same_cell(decoded, c.cell, 0);
    EXPECT_EQ(decoded.loc.chars, c.cell.loc.chars) << "the places after the length are kept too";
  }
}

// Each row sets orders on single cells of an otherwise unordered grid. Within one column the row
// counted from the north decides, so JN99JN in row 59 comes before JN99JL further south when their
// orders are equal.
TEST(GridBytes, BorderFollowsOrderThenColumnThenRow) {
  struct Case {
    const char* what;
    // The sequence of these pairs has no effect, as each only sets the order of its cell. The row
    // with two columns names JN99KM before JN99IM, so the expected border cannot come from the
    // sequence written here.
    std::vector<std::pair<std::string_view, std::int32_t>> orders;
    BorderList border;  // after the start locator
  };
  const Case cases[] = {
      {"every order 0", {}, {}},
      {"orders 1, 2, 3",
       {{"JN99JM", 1}, {"JN99JN", 2}, {"JN99JO", 3}},
       {"JN99JM", "JN99JN", "JN99JO"}},
      {"a gap in the orders", {{"JN99JN", 1}, {"JN99JO", 3}}, {"JN99JN", "JN99JO"}},
      {"order before column", {{"KN17XA", 1}, {"JO61AX", 2}}, {"KN17XA", "JO61AX"}},
      {"equal orders in two columns",
       {{"JN99KM", 2}, {"JN99IM", 2}, {"JN99JM", 1}},
       {"JN99JM", "JN99IM", "JN99KM"}},
      {"equal orders in one column, north first",
       {{"JN99JL", 1}, {"JN99JN", 1}},
       {"JN99JN", "JN99JL"}},
      {"negative orders", {{"JN99JN", -1}, {"JN99JO", INT_MIN}, {"JN99JP", 1}}, {"JN99JP"}},
      {"the largest orders",
       {{"JN99JO", INT_MAX}, {"JN99JN", INT_MAX - 1}, {"JO61AX", INT_MAX}},
       {"JN99JN", "JO61AX", "JN99JO"}},
  };
  for (const Case& c : cases) {
    GridFileCells source;
    for (const auto& [locator, order] : c.orders) source.at(locator).order = order;
    BorderList expected{kStart};
    expected.insert(expected.end(), c.border.begin(), c.border.end());

    auto cells = new_built_grid();
    BorderList list{kStart};
    EXPECT_TRUE(convert_grid_bytes(source.bytes(), *cells, list).ok()) << c.what;
    EXPECT_EQ(list, expected) << c.what;
  }
}

// An unstable sort may leave a handful of equal elements in place by chance, so here all 17,280
// cells share three orders, 5,760 cells each. The cells are gathered by k, which makes each part
// of the expected list run in storage order.
TEST(GridBytes, ManyEqualOrdersKeepStorageOrder) {
  GridFileCells source;
  std::vector<BorderList> by_order(3);
  for (std::size_t k = 0; k < kCellCount; ++k) {
    TCell& cell = source.cells->storage()[k];
    cell.order = static_cast<std::int32_t>(k % 3 + 1);
    by_order[k % 3].push_back(cell.loc.str());
  }
  BorderList expected{kStart};
  for (const BorderList& part : by_order) expected.insert(expected.end(), part.begin(), part.end());

  auto cells = new_built_grid();
  BorderList list{kStart};
  ASSERT_TRUE(convert_grid_bytes(source.bytes(), *cells, list).ok());
  EXPECT_EQ(list, expected);
}

// Lengths 7 and 255 read as 6 and give a full locator. With 5 the cell takes "QQ00A" and order 1
// all the same, but the list gets no entry, as it takes only locators of six characters.
TEST(GridBytes, LengthByteDecidesLocatorAndEntry) {
  struct Case {
    std::uint8_t length_byte;
    std::string cell_locator;
    bool appended;
  };
  const Case cases[] = {
      {6, "QQ00AB", true},   {7, "QQ00AB", true},
      {255, "QQ00AB", true}, {5, "QQ00A", false},  // names no cell
      {0, "", false},
  };
  for (const Case& c : cases) {
    GridFileCells source;
    TCell& cell = source.at("JN99JN");
    cell.loc.chars = {'Q', 'Q', '0', '0', 'A', 'B'};
    cell.loc.length = c.length_byte;
    cell.order = 1;

    auto cells = new_built_grid();
    BorderList list{kStart};
    // int{} prints the length byte as a number; a uint8_t would go to the stream as a character.
    EXPECT_TRUE(convert_grid_bytes(source.bytes(), *cells, list).ok()) << int{c.length_byte};
    // Column 82, row 59 is the cell of JN99JN. The record's place chooses the cell, so it now
    // carries the foreign locator.
    EXPECT_EQ((*cells)(82, 59).loc.str(), c.cell_locator) << int{c.length_byte};
    EXPECT_EQ((*cells)(82, 59).order, 1) << int{c.length_byte};
    EXPECT_EQ(list, (c.appended ? BorderList{kStart, "QQ00AB"} : BorderList{kStart}))
        << int{c.length_byte};
  }
}

TEST(GridBytes, ShortFileAppendsNothingAndKeepsCellsAfterLastWholeRecord) {
  GridFileCells source;
  // -1 is no column of a built grid, so x tells a replaced cell from an untouched one. With order
  // 1 everywhere, entries appended from a short file could not go unnoticed.
  for (TCell& cell : source.cells->storage()) {
    cell.x = -1;
    cell.order = 1;
  }
  const std::string file = source.bytes();
  const Grid& built = built_grid();

  // The lengths lie round the edges of records: 19 bytes hold no whole record, 20 to 39 hold one,
  // 195,580 and 195,599 both hold 9,779, and 345,599 lacks a single byte of the full file.
  for (std::size_t length : {0, 1, 19, 20, 21, 39, 195'580, 195'599, 345'580, 345'599}) {
    auto cells = new_built_grid();
    BorderList list{kStart};
    const Status status =
        convert_grid_bytes(std::string_view(file).substr(0, length), *cells, list);
    EXPECT_EQ(status.text(), "Read beyond end of file") << length;
    EXPECT_EQ(list, BorderList{kStart}) << length;
    const std::size_t whole = length / kGridRecordSize;
    // Records before whole must have replaced their cells, and all later cells, the one of the cut
    // record included, must still match the built grid.
    for (std::size_t k = 0; k < kCellCount; ++k) {
      const TCell& expected = k < whole ? source.cells->storage()[k] : built.storage()[k];
      if (cells->storage()[k].x != expected.x) {
        ADD_FAILURE() << "length " << length << ": record " << k << " has x "
                      << cells->storage()[k].x << ", expected " << expected.x;
        // One report for each length is enough; a shift in the records could otherwise give
        // thousands.
        break;
      }
    }
  }
}

TEST(GridBytes, BytesAfterLastRecordAreIgnored) {
  GridFileCells source;
  source.at("JN99JN").order = 1;
  const std::string file = source.bytes();

  // One stray byte, one spare record and a whole second file. Filled with 01, a spare record would
  // carry the order 0x01010101.
  for (std::size_t extra : {1, 20, 345'600}) {
    auto cells = new_built_grid();
    BorderList list{kStart};
    EXPECT_TRUE(convert_grid_bytes(file + std::string(extra, '\x01'), *cells, list).ok()) << extra;
    EXPECT_EQ(list, (BorderList{kStart, "JN99JN"})) << extra;
    // Catches a spare record written over the last cell, which the list would not show: its length
    // byte of 1 would keep it out.
    EXPECT_EQ(cells->storage().back().order, 0) << extra;
  }
}

// A fresh directory beside which the executable would stand.
class GridFileOnDisk : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works without its
  // directory.
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    cells_ = new_built_grid();
  }

  static void write(const std::string& path, const std::string& bytes) { write_file(path, bytes); }
  static std::string contents(const std::string& path) { return file_contents(path); }
  static bool exists(const std::string& path) { return std::filesystem::exists(fs_path(path)); }

  // The order of these members matters: directory_ refers into scratch_, paths_ is made from
  // directory_, and listfile_ from paths_. Each must be declared after the one it uses.
  ScratchDir scratch_;
  const std::string& directory_ = scratch_.path();
  FilePaths paths_ = file_paths_in(directory_);
  ListFileSession listfile_{paths_.listfilename};
  std::unique_ptr<Grid> cells_;

  // cells_ and listfile_ last for the whole test, so a test that converts several times does so
  // over the same grid and through the same session.
  Loaded convert() { return loaddata(paths_.gridfilename, *cells_, listfile_); }
};

TEST_F(GridFileOnDisk, ConversionWritesListFileThenDeletesGridFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, std::int32_t>> orders;
    // The start locator always leads, so a grid file with JN99JM at order 1 gives that locator
    // twice.
    std::string list_file;
  };
  const Case cases[] = {
      {"every order 0", {}, "JN99JM\r\n"},
      {"orders 1, 2, 3",
       {{"JN99JM", 1}, {"JN99JN", 2}, {"JN99JO", 3}},
       "JN99JM\r\nJN99JM\r\nJN99JN\r\nJN99JO\r\n"},
  };
  for (const Case& c : cases) {
    GridFileCells source;
    for (const auto& [locator, order] : c.orders) source.at(locator).order = order;
    // The grid file is written anew for each row, because a successful conversion deletes it.
    write(paths_.gridfilename, source.bytes());
    // Removes the list file of the row before, so the contents compared below come from this
    // conversion. For the first row there is none, which remove accepts.
    std::filesystem::remove(fs_path(paths_.listfilename));

    const Loaded loaded = convert();
    EXPECT_TRUE(loaded.error.ok()) << c.what << ": " << loaded.error.text();
    EXPECT_EQ(contents(paths_.listfilename), c.list_file) << c.what;
    EXPECT_FALSE(exists(paths_.gridfilename)) << c.what;
    // One entry for each order set, and the start locator.
    EXPECT_EQ(loaded.list.size(), c.orders.size() + 1) << c.what;
    EXPECT_TRUE(loaded.messages.empty()) << c.what;
    EXPECT_TRUE(loaded.usable) << c.what;
  }
}

TEST_F(GridFileOnDisk, UnopenableGridFileIsReportedAndLeftAlone) {
  GridFileCells source;
  source.at("JN99JN").order = 1;
  // A mark for the check on column 82, row 60 below: had the file been read, x would be -1 there
  // and not 82.
  source.at("JN99JM").x = -1;

  struct Case {
    const char* what;
    // Puts at path what the row is about; the lambdas capture nothing and so convert to a plain
    // function pointer.
    void (*make)(const std::string& path, const std::string& bytes);
  };
  // The file without a write bit can still be read, but loaddata needs it opened for writing too,
  // so it counts as unopenable.
  const Case cases[] = {
      {"no owner write bit",
       [](const std::string& path, const std::string& bytes) {
         write(path, bytes);
         using std::filesystem::perms;
         std::filesystem::permissions(fs_path(path),
                                      perms::owner_read | perms::group_read | perms::others_read);
       }},
      {"a directory", [](const std::string& path,
                         const std::string&) { std::filesystem::create_directory(fs_path(path)); }},
      {"missing", [](const std::string&, const std::string&) {}},
  };
  for (const Case& c : cases) {
    c.make(paths_.gridfilename, source.bytes());
    // Taken before the conversion, so that the same check serves all rows: a file stays a file, a
    // directory a directory, and what was missing is not created.
    const auto type_before = std::filesystem::status(fs_path(paths_.gridfilename)).type();

    const Loaded loaded = convert();
    EXPECT_TRUE(loaded.error.ok()) << c.what << ": " << loaded.error.text();
    EXPECT_EQ(loaded.messages,
              std::vector<std::string>{"Chyba I/O při čtení souboru : " + paths_.gridfilename})
        << c.what;
    EXPECT_TRUE(loaded.usable) << c.what;
    EXPECT_EQ(loaded.list, BorderList{kStart}) << c.what;
    EXPECT_EQ((*cells_)(82, 60).x, 82) << c.what;
    EXPECT_FALSE(exists(paths_.listfilename)) << c.what;

    EXPECT_EQ(std::filesystem::status(fs_path(paths_.gridfilename)).type(), type_before) << c.what;
    // Only the read-only file has contents to compare.
    if (type_before == std::filesystem::file_type::regular) {
      EXPECT_EQ(contents(paths_.gridfilename), source.bytes()) << c.what;
    }
    // Windows removes no read-only file.
    std::error_code ignored;
    // The row without a file has no permissions to change, so the error goes to ignored; the
    // overload without an error_code would throw.
    std::filesystem::permissions(fs_path(paths_.gridfilename), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    // Takes away a file or a directory and accepts that nothing is there, so the next row starts
    // with a free path.
    std::filesystem::remove_all(fs_path(paths_.gridfilename));
  }
}

// The file lacks one byte, so only its last record is cut. The record of JN99JN is whole and has
// order 1, yet its locator stays out of the list.
TEST_F(GridFileOnDisk, ShortGridFileFailsAndStays) {
  GridFileCells source;
  source.at("JN99JN").order = 1;
  const std::string file = source.bytes().substr(0, kGridFileSize - 1);
  write(paths_.gridfilename, file);

  const Loaded loaded = convert();
  EXPECT_EQ(loaded.error.text(), "Read beyond end of file");
  EXPECT_EQ(loaded.list, BorderList{kStart});
  EXPECT_EQ(contents(paths_.gridfilename), file);
  EXPECT_FALSE(exists(paths_.listfilename));
  EXPECT_TRUE(loaded.messages.empty());
}

TEST_F(GridFileOnDisk, FailedSaveKeepsGridFileForNextStart) {
  GridFileCells source;
  source.at("JN99JN").order = 1;
  write(paths_.gridfilename, source.bytes());
  // A directory where the list file belongs makes the save fail, while the grid file can still be
  // read.
  std::filesystem::create_directory(fs_path(paths_.listfilename));

  const Loaded loaded = convert();
  const std::string& error = loaded.error.text();
  // Only the beginning of the text is compared, so the words after it are not pinned.
  EXPECT_TRUE(error.starts_with(
      file_error(FileAction::kCreate, paths_.listfilename, std::string_view()).text()))
      << error;
  EXPECT_EQ(contents(paths_.gridfilename), source.bytes());
  // The failed save does not empty the list: the border read from the grid file is still returned
  // beside the error.
  EXPECT_EQ(loaded.list, (BorderList{kStart, "JN99JN"}));

  // The next start finds no list file and converts again.
  std::filesystem::remove(fs_path(paths_.listfilename));
  // A new session and a newly built grid stand for the next program start. The grid is a temporary
  // that lives until fill_border_list has returned.
  ListFileSession next_listfile(paths_.listfilename);
  const Loaded next = fill_border_list(paths_, *new_built_grid(), next_listfile);
  ASSERT_TRUE(next.error.ok());
  EXPECT_EQ(next.list, (BorderList{kStart, "JN99JN"}));
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\nJN99JN\r\n");
  EXPECT_FALSE(exists(paths_.gridfilename));
}

}  // namespace
}  // namespace hranovo
