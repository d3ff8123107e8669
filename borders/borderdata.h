// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace hranovo {

// Places on the map's lattice: x in tenths of an arc-second east of 12° E, y in tenths of an
// arc-second south of 52° N. A cell is 3000 by 1500 units, so a point's cell is integer
// arithmetic and the map is 432000 by 180000 units.
inline constexpr std::int32_t kUnitsPerColumn = 3000;
inline constexpr std::int32_t kUnitsPerRow = 1500;
inline constexpr std::int32_t kMapWidthUnits = 144 * kUnitsPerColumn;
inline constexpr std::int32_t kMapHeightUnits = 120 * kUnitsPerRow;

struct LatticePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(LatticePoint, LatticePoint) = default;
};

// A closed ring of a country's polygon, clipped to the map. Segment i runs from points[i] to the
// next point, the last one back to points[0]; along_edge[i] says that the clip laid it along the
// map's edge, where it is no border.
struct BorderRing {
  std::vector<LatticePoint> points;
  std::vector<bool> along_edge;
};

struct Country {
  std::string code;  // two capital letters
  std::string name;  // as the source spells it, ASCII
  std::vector<BorderRing> rings;
};

struct Borders {
  std::vector<Country> countries;  // in the file's order, codes ascending

  // The country with this code, or nullptr.
  const Country* find(std::string_view code) const;
};

// The borders file, line by line, every line ended by LF:
//   hranovo-borders 1         the first line
//   # ...                     a comment, anywhere after the first line
//   country CC Name           a country: two capital letters, then its name
//   ring N                    a ring of the last country, N >= 3 points on the next N lines
//   X Y                       a point, 0 <= X <= 432000, 0 <= Y <= 180000, decimal digits
//   X Y e                     a point whose segment to the next runs along the map's edge
//   end                       the last line
// Every country has a ring and its code comes after the one before it. On failure borders is
// left empty and the error begins with "line N: ".
Status parse_borders(std::string_view bytes, Borders& borders);

// borders in the form that parse_borders reads, without comments.
// REQUIRES: borders is as parse_borders leaves it: a country at least, each with a ring of at
// least three points within the map, codes ascending, names printable ASCII between blanks.
std::string format_borders(const Borders& borders);

// The borders embedded in the program, parsed once.
const Borders& builtin_borders();

}  // namespace hranovo
