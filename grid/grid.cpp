#include "grid/grid.h"

#include <array>

namespace hranovo {

namespace {

// Letters of places 2 and 6 from north to south, digits of place 4 from north to south.
constexpr std::string_view kLettersNorthToSouth = "XWVUTSRQPONMLKJIHGFEDCBA";
constexpr std::string_view kDigitsNorthToSouth = "9876543210";

// Characters 1 and 3 for square columns J6 … K1, characters 2 and 4 for square rows O1 … N7.
constexpr std::string_view kSquareColumnLetter = "JJJJKK";
constexpr std::string_view kSquareColumnDigit = "678901";
constexpr std::string_view kSquareRowLetter = "OONNN";
constexpr std::string_view kSquareRowDigit = "10987";

// Character code at 1-based place, 0 past the end of the string.
int code_at(std::string_view s, std::size_t place) {
  return place <= s.size() ? static_cast<unsigned char>(s[place - 1]) : 0;
}

// stfin(text, c) for every byte c, looked up instead of searched: fy runs for every line of a
// list file.
using PositionTable = std::array<std::int8_t, 256>;

constexpr PositionTable positions_in(std::string_view text) {
  PositionTable table{};
  for (std::size_t i = 0; i < text.size(); ++i)
    table[static_cast<unsigned char>(text[i])] = static_cast<std::int8_t>(i + 1);
  return table;
}

constexpr PositionTable kLetterPositions = positions_in(kLettersNorthToSouth);
constexpr PositionTable kDigitPositions = positions_in(kDigitsNorthToSouth);

// The table's position of the character at 1-based place, 0 past the end of the string.
std::int32_t position_at(const PositionTable& table, std::string_view s, std::size_t place) {
  return place <= s.size() ? table[static_cast<unsigned char>(s[place - 1])] : 0;
}

}  // namespace

void build_grid(Grid& cells) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 5; ++j) {
      for (int k = 1; k <= 24; ++k) {
        for (int p = 1; p <= 24; ++p) {
          const int column = 24 * (i - 1) + k;
          const int row = 24 * (j - 1) + p;
          TCell& cell = cells(column, row);
          cell.x = column;
          cell.y = row;
          cell.loc.length = 6;
          cell.loc.chars = {kSquareColumnLetter[i - 1], kSquareRowLetter[j - 1],
                            kSquareColumnDigit[i - 1],  kSquareRowDigit[j - 1],
                            static_cast<char>(64 + k),  kLettersNorthToSouth[p - 1]};
          cell.order = cell.loc.str() == kStartLocator ? 1 : 0;
        }
      }
    }
  }
}

std::int32_t fx(std::string_view locator) {
  return 240 * (code_at(locator, 1) - 65) + 24 * (code_at(locator, 3) - 48) +
         (code_at(locator, 5) - 64) - 2304;
}

std::int32_t fy(std::string_view locator) {
  return 240 * (position_at(kLetterPositions, locator, 2) - 1) +
         24 * (position_at(kDigitPositions, locator, 4) - 1) +
         position_at(kLetterPositions, locator, 6) - 2352;
}

std::int32_t stfin(std::string_view text, std::string_view pattern) {
  if (pattern.size() != 1) return 0;
  const std::size_t last = text.rfind(pattern[0]);
  return last == std::string_view::npos ? 0 : static_cast<std::int32_t>(last + 1);
}

}  // namespace hranovo
