// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace hranovo {

// Where the grid's lattice lies on the Earth. Column 1 begins at 12° E and every column is 5' of
// longitude (1/12°) further east; row 1 begins at 52° N and every row is 2.5' of latitude (1/24°)
// further south. The lattice continues beyond the grid's edges, so every column and row that fx
// and fy give for a Maidenhead locator is the place of that locator's sub-square.

// A place in degrees: latitude north, longitude east.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

// The edges of a cell in degrees.
struct GeoBox {
  double north = 0;
  double south = 0;
  double west = 0;
  double east = 0;
};

// The centre of the cell in column, row. Each value is one correctly rounded division.
GeoPoint cell_centre(std::int32_t column, std::int32_t row);

// The edges of the cell in column, row. Neighbouring cells share their edge values exactly.
GeoBox cell_box(std::int32_t column, std::int32_t row);

// True iff s is a six-character Maidenhead sub-square locator in capitals: two field letters
// A to R, two digits, two sub-square letters A to X. Only such locators name a place on the
// Earth; fx and fy give numbers for any string, but no place for the rest.
bool is_maidenhead_locator(std::string_view s);

}  // namespace hranovo
