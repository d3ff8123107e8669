// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/grid.h"

#include <array>

namespace hranovo {

namespace {

// Characters 1 and 3 for square columns J6 … K1, characters 2 and 4 for square rows O1 … N7.
constexpr std::string_view kSquareColumnLetter = "JJJJKK";
constexpr std::string_view kSquareColumnDigit = "678901";
constexpr std::string_view kSquareRowLetter = "OONNN";
constexpr std::string_view kSquareRowDigit = "10987";

}  // namespace

void build_grid(Grid& cells) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 5; ++j) {
      for (int k = 1; k <= 24; ++k) {
        for (int p = 1; p <= 24; ++p) {
          // A square holds 24 by 24 cells, so i and j pick the square and k and p the place inside
          // it: i = 4, k = 10 gives column 82 and j = 3, p = 12 gives row 60, whose characters
          // come out as JN99JM.
          const int column = 24 * (i - 1) + k;
          const int row = 24 * (j - 1) + p;
          TCell& cell = cells(column, row);
          cell.x = column;
          cell.y = row;
          cell.loc.length = 6;
          cell.loc.chars = {
              kSquareColumnLetter[i - 1], kSquareRowLetter[j - 1],
              kSquareColumnDigit[i - 1],  kSquareRowDigit[j - 1],
              static_cast<char>(64 + k),  locator_lookup::kLettersNorthToSouth[p - 1]};
          cell.order = cell.loc.str() == kStartLocator ? 1 : 0;
        }
      }
    }
  }
}

std::int32_t stfin(std::string_view text, std::string_view pattern) {
  // Checked first because pattern[0] needs a character to read; an empty pattern gives 0.
  if (pattern.size() != 1) return 0;
  const std::size_t last = text.rfind(pattern[0]);
  // From zero-based to 1-based: the last A in ABA is at index 2, giving 3.
  return last == std::string_view::npos ? 0 : static_cast<std::int32_t>(last + 1);
}

}  // namespace hranovo
