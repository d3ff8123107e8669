// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/geo.h"

namespace hranovo {

namespace {

// Every value below is a whole number of half-cells divided once, so each is the double nearest
// to the exact value, and the edge that two neighbouring cells share is the same double for both.
// Column c spans 12 + (c - 1) / 12 to 12 + c / 12 degrees east; row r spans 52 - (r - 1) / 24 to
// 52 - r / 24 degrees north.
double west_edge(double column) { return (143.0 + column) / 12.0; }
double north_edge(double row) { return (1249.0 - row) / 24.0; }

bool in_range(char c, char first, char last) { return c >= first && c <= last; }

}  // namespace

GeoPoint cell_centre(std::int32_t column, std::int32_t row) {
  return {(2497.0 - 2.0 * row) / 48.0, (287.0 + 2.0 * column) / 24.0};
}

GeoBox cell_box(std::int32_t column, std::int32_t row) {
  return {north_edge(row), north_edge(row + 1.0), west_edge(column), west_edge(column + 1.0)};
}

bool is_maidenhead_locator(std::string_view s) {
  return s.size() == 6 && in_range(s[0], 'A', 'R') && in_range(s[1], 'A', 'R') &&
         in_range(s[2], '0', '9') && in_range(s[3], '0', '9') && in_range(s[4], 'A', 'X') &&
         in_range(s[5], 'A', 'X');
}

}  // namespace hranovo
