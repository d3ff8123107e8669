// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "borders/trace.h"

namespace hranovo {
namespace {

// Checks compare_border on the built-in borders, with lists that trace_country makes from the same
// data, so an unedited trace must come back identical. The pinned cases start from the Czech
// trace, edit it in one way and compare every field they list. runs_of and far_of flatten the two
// result vectors to text, so a single string comparison checks content, order and grouping
// together. The last test appends Slovakia's rings to a copy of Czechia to check a country of
// several rings.
const Country& czechia() { return *builtin_borders().find("CZ"); }

BorderList czech_trace() { return traced_list(trace_country(czechia(), {})); }

// Writes each run as first-last:count with a trailing space, so an empty string means that nothing
// is missed.
std::string runs_of(const Comparison& result) {
  std::string text;
  for (const MissedRun& run : result.missed)
    text += locator_of(run.first()) + "-" + locator_of(run.last()) + ":" +
            std::to_string(run.cells.size()) + " ";
  return text;
}

std::string far_of(const Comparison& result) {
  std::string text;
  for (const FarCell& far : result.far) text += far.entry + ":" + std::to_string(far.cells) + " ";
  return text;
}

TEST(CompareBorder, ATraceIsIdenticalBothWaysAndThin) {
  for (const Country& country : builtin_borders().countries) {
    // compare_border traces the country with the first option false for both values here, so the
    // true pass shows that the list's direction does not matter.
    for (const bool clockwise : {false, true}) {
      SCOPED_TRACE(country.code + (clockwise ? " clockwise" : ""));
      const BorderList list = traced_list(trace_country(country, {clockwise, false}));
      const Comparison exact = compare_border(list, country, 0);
      EXPECT_TRUE(exact.identical()) << runs_of(exact) << far_of(exact);
      EXPECT_EQ(exact.held_exactly, exact.border_cells);
      EXPECT_EQ(exact.near, exact.list_cells);
      // Distances from border to list and from list to border both feed this maximum, so zero
      // covers both ways.
      EXPECT_EQ(exact.farthest_cells, 0);
      // The thin trace stays within a cell of the border.
      const BorderList thin = traced_list(trace_country(country, {clockwise, true}));
      EXPECT_TRUE(compare_border(thin, country, 1).identical());
    }
  }
}

TEST(CompareBorder, PerturbationsGivePinnedFigures) {
  struct Case {
    const char* what;
    std::function<void(BorderList&)> change;
    std::int64_t tolerance;
    std::size_t held_exactly, held_within, list_cells, near;
    std::string missed, far;
    std::int64_t farthest_cells;
  } const cases[] = {
      {"unchanged, exactly", [](BorderList&) {}, 0, 409, 409, 409, 409, "", "", 0},
      {"a cut corner", [](BorderList& list) { list.erase(list.begin() + 10); }, 1, 408, 409, 408,
       408, "", "", 1},
      {"a cut corner, exactly", [](BorderList& list) { list.erase(list.begin() + 10); }, 0, 408,
       408, 408, 408, "JN99HR-JN99HR:1 ", "", 1},
      {"a section shifted two rows south",
       [](BorderList& list) {
         // Thirty entries move by two rows, because a shift of one would stay within the tolerance
         // of 1. Moved cells that land on a cell listed elsewhere count once, which takes
         // list_cells from 409 to 407; of these 401 are near and 6 are far.
         for (std::size_t i = 100; i < 130; ++i) {
           const Cell cell = cell_of_entry(list[i]);
           list[i] = locator_of({cell.column, cell.row + 2});
         }
       },
       1, 383, 404, 407, 401, "JO80DQ-JO80CQ:2 JO70VS-JO70VS:1 JO70US-JO70TS:2 ",
       "JO80AM:2 JO70XM:2 JO70UP:2 JO70SQ:2 JO70RQ:2 JO70QQ:2 ", 2},
      {"an unfinished end", [](BorderList& list) { list.resize(300); }, 1, 300, 304, 300, 300,
       "JN78HP-JN99HM:105 ", "", 25},
      {"off-map entries",
       [](BorderList& list) {
         // The entries go into the middle because compare_border trims unreachable entries at
         // either end as the way there and back. Here all three count: 409 + 3 = 412 list cells,
         // with 409 still near.
         list.insert(list.begin() + 200, {"JN50AA", "JO99JM", "jn99jm"});
       },
       1, 409, 409, 412, 409, "", "JN50AA:205 JO99JM:203 jn99jm:7711 ", 7711},
  };
  for (const Case& c : cases) {
    // The edits change the list in place, so each case needs a fresh trace.
    BorderList list = czech_trace();
    c.change(list);
    const Comparison result = compare_border(list, czechia(), c.tolerance);
    EXPECT_EQ(result.border_cells, 409u) << c.what;
    EXPECT_EQ(result.held_exactly, c.held_exactly) << c.what;
    EXPECT_EQ(result.held_within, c.held_within) << c.what;
    EXPECT_EQ(result.list_cells, c.list_cells) << c.what;
    EXPECT_EQ(result.near, c.near) << c.what;
    EXPECT_EQ(runs_of(result), c.missed) << c.what;
    EXPECT_EQ(far_of(result), c.far) << c.what;
    EXPECT_EQ(result.farthest_cells, c.farthest_cells) << c.what;
    // Identical means within the tolerance: the cut corner at tolerance 1 passes with only 408 of
    // 409 cells held exactly.
    EXPECT_EQ(result.identical(), c.missed.empty() && c.far.empty()) << c.what;
  }
}

TEST(CompareBorder, CentreDistances) {
  EXPECT_EQ(centre_distance_km(kStartCell, kStartCell), 0);
  // One row is 2.5' of latitude, 4.633 km on the mean sphere.
  EXPECT_NEAR(centre_distance_km({82, 60}, {82, 61}), 4.633, 0.001);
  // One column is 5' of longitude, 9.266 km at the equator, times the cosine of the latitude,
  // about 0.65 at this row.
  EXPECT_NEAR(centre_distance_km({82, 60}, {83, 60}), 6.025, 0.01);
}

TEST(Compare, MeasuresAgainstEveryPart) {
  // Czechia and Slovakia as one country of two parts: Czechia's border alone misses Slovakia's.
  Country both = czechia();
  const Country& slovakia = *builtin_borders().find("SK");
  both.rings.insert(both.rings.end(), slovakia.rings.begin(), slovakia.rings.end());
  const Comparison alone = compare_border(czech_trace(), czechia(), 0);
  const Comparison one = compare_border(czech_trace(), both, 0);
  EXPECT_TRUE(alone.identical());
  EXPECT_FALSE(one.identical());
  // A cell on the shared frontier counts once across the rings, so the total grows only by cells
  // that Czechia's border lacks.
  EXPECT_GT(one.border_cells, alone.border_cells + 200);
  // At tolerance 0 every border cell is either held exactly or missed, so the held count is the
  // total less the lengths of the missed runs.
  EXPECT_EQ(
      one.held_exactly, alone.held_exactly + (one.border_cells - alone.border_cells) - [&] {
        std::size_t missed = 0;
        for (const MissedRun& run : one.missed) missed += run.cells.size();
        return missed;
      }());
  std::set<Cell> czech;
  for (const std::string& entry : czech_trace()) czech.insert(cell_of_entry(entry));
  for (const MissedRun& run : one.missed)
    for (const Cell cell : run.cells) EXPECT_EQ(czech.count(cell), 0u) << locator_of(cell);
}

}  // namespace
}  // namespace hranovo
