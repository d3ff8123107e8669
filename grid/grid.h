// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hranovo {

// The map: 144 columns from 12° E eastwards by 120 rows from 52° N southwards, one Maidenhead
// sub-square (5' by 2.5') a cell.
inline constexpr int kColumns = 144;
inline constexpr int kRows = 120;
inline constexpr int kCellCount = kColumns * kRows;

// Every border starts here, at column 82, row 60.
inline constexpr std::string_view kStartLocator = "JN99JM";

// A locator as a cell holds it: a length from 0 to 6 and six character places.
struct CellLocator {
  std::uint8_t length = 0;  // REQUIRES: length <= 6
  std::array<char, 6> chars{};

  std::string str() const { return std::string(chars.data(), length); }
};

// One grid cell.
struct TCell {
  std::int32_t x = 0;      // column, 1 to 144
  std::int32_t y = 0;      // row, 1 to 120
  CellLocator loc;         // the cell's locator
  std::int32_t order = 0;  // place in the border from 1; 0 (or less) means not on it
};

// The grid of all cells, indexed [column, row] from 1 and stored column by column.
class Grid {
 public:
  // REQUIRES: 1 <= column <= kColumns, 1 <= row <= kRows
  TCell& operator()(int column, int row) { return cells_[index(column, row)]; }
  const TCell& operator()(int column, int row) const { return cells_[index(column, row)]; }

  // The cells in storage order: all rows of column 1, then column 2, and so on.
  std::array<TCell, kCellCount>& storage() { return cells_; }
  const std::array<TCell, kCellCount>& storage() const { return cells_; }

 private:
  static std::size_t index(int column, int row) {
    assert(column >= 1 && column <= kColumns && row >= 1 && row <= kRows);
    return static_cast<std::size_t>(column - 1) * kRows + static_cast<std::size_t>(row - 1);
  }

  std::array<TCell, kCellCount> cells_{};
};

// Fills every cell with its column, row and locator; the start cell gets order 1, the rest 0.
void build_grid(Grid& cells);

namespace locator_lookup {

// Letters of places 2 and 6 from north to south, digits of place 4 from north to south.
inline constexpr std::string_view kLettersNorthToSouth = "XWVUTSRQPONMLKJIHGFEDCBA";
inline constexpr std::string_view kDigitsNorthToSouth = "9876543210";

// stfin(text, c) for every byte c of a one-character pattern, in a table: fy reproduces stfin on
// the two texts above by looking up instead of searching.
using PositionTable = std::array<std::int8_t, 256>;

constexpr PositionTable positions_in(std::string_view text) {
  PositionTable table{};
  for (std::size_t i = 0; i < text.size(); ++i)
    table[static_cast<unsigned char>(text[i])] = static_cast<std::int8_t>(i + 1);
  return table;
}

inline constexpr PositionTable kLetterPositions = positions_in(kLettersNorthToSouth);
inline constexpr PositionTable kDigitPositions = positions_in(kDigitsNorthToSouth);

// Character code at 1-based place, 0 past the end of the string.
inline std::int32_t code_at(std::string_view s, std::size_t place) {
  return place <= s.size() ? static_cast<unsigned char>(s[place - 1]) : 0;
}

// The table's position of the character at 1-based place, 0 past the end of the string.
inline std::int32_t position_at(const PositionTable& table, std::string_view s, std::size_t place) {
  return place <= s.size() ? table[static_cast<unsigned char>(s[place - 1])] : 0;
}

}  // namespace locator_lookup

// The grid column of a locator, from its characters 1, 3 and 5; not clamped to the grid. A
// character missing from a short string counts as code 0.
inline std::int32_t fx(std::string_view locator) {
  using locator_lookup::code_at;
  return 240 * (code_at(locator, 1) - 65) + 24 * (code_at(locator, 3) - 48) +
         (code_at(locator, 5) - 64) - 2304;
}

// The grid row of a locator, from its characters 2, 4 and 6; not clamped to the grid:
// 240 * (stfin(letters, c2) - 1) + 24 * (stfin(digits, c4) - 1) + stfin(letters, c6) - 2352, with
// the letters and digits from north to south. A character that stfin would not find, or that is
// missing, counts as position 0.
inline std::int32_t fy(std::string_view locator) {
  using namespace locator_lookup;
  return 240 * (position_at(kLetterPositions, locator, 2) - 1) +
         24 * (position_at(kDigitPositions, locator, 4) - 1) +
         position_at(kLetterPositions, locator, 6) - 2352;
}

// The 1-based position of the last occurrence of pattern in text, compared byte for byte; 0 when
// pattern is not exactly one character long or does not occur.
std::int32_t stfin(std::string_view text, std::string_view pattern);

// Two places touch when their columns and their rows each differ by at most 1: a cell touches
// itself and its eight neighbours.
inline bool touches(std::int32_t column_a, std::int32_t row_a, std::int32_t column_b,
                    std::int32_t row_b) {
  const std::int64_t dx = std::int64_t{column_a} - column_b;
  const std::int64_t dy = std::int64_t{row_a} - row_b;
  return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

inline bool touches(std::string_view a, std::string_view b) {
  return touches(fx(a), fy(a), fx(b), fy(b));
}

}  // namespace hranovo
