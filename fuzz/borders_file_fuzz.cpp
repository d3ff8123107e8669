// SPDX-License-Identifier: GPL-3.0-or-later
//
// Parses any bytes as a borders file and checks what the parser promises; every country it
// accepts must trace to a valid border both ways that compares as identical with the ring traced.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "borders/borderdata.h"
#include "borders/compare.h"
#include "borders/trace.h"
#include "fuzz/checks.h"

using hranovo::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hranovo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Borders borders;
  const Status status = parse_borders(bytes, borders);
  if (!status.ok()) {
    require(status.text().rfind("line ", 0) == 0, "every error names its line");
    require(borders.countries.empty(), "a failed parse leaves no country");
    return 0;
  }
  require(!borders.countries.empty(), "an accepted file has a country");
  for (std::size_t i = 0; i < borders.countries.size(); ++i) {
    const Country& country = borders.countries[i];
    require(i == 0 || borders.countries[i - 1].code < country.code, "codes ascend");
    require(borders.find(country.code) == &country, "every country is found by its code");
    require(!country.rings.empty(), "every country has a ring");
    for (const BorderRing& ring : country.rings) {
      require(ring.points.size() >= 3, "a ring has three points");
      require(ring.points.size() == ring.along_edge.size(), "every segment has its mark");
      for (const LatticePoint point : ring.points)
        require(
            point.x >= 0 && point.x <= kMapWidthUnits && point.y >= 0 && point.y <= kMapHeightUnits,
            "points lie on the map");
    }
    for (const bool clockwise : {false, true}) {
      for (const bool thin : {false, true}) {
        const std::vector<TracedCell> trace = trace_country(country, {clockwise, thin});
        require(trace.size() >= 2, "a trace begins and ends at the start cell");
        require(trace.front().cell == kStartCell && trace.back().cell == kStartCell,
                "a trace begins and ends at the start cell");
        for (std::size_t k = 1; k < trace.size(); ++k)
          require(cell_distance(trace[k - 1].cell, trace[k].cell) <= 1,
                  "consecutive cells of a trace touch");
        if (!thin) {
          // A trace follows one ring, so it is the whole border of a country of that ring alone.
          Country traced_part = country;
          traced_part.rings = {country.rings[nearest_ring(country)]};
          require(compare_border(traced_list(trace), traced_part, 0).identical(),
                  "a trace compares as identical with its ring");
        }
      }
    }
  }
  return 0;
}
