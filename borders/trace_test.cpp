// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/trace.h"

#include <gtest/gtest.h>

#include <set>

#include "borders/borderdata.h"
#include "borders/cells.h"
#include "storage/listfile.h"

namespace hranovo {
namespace {

// The set counts a cell once however often the walk comes by. A closed chain ends on the cell it
// began with, so the set is smaller than the trace by at least one: 301 entries of 300 cells for
// SK below.
std::set<Cell> distinct(const std::vector<TracedCell>& trace) {
  std::set<Cell> cells;
  for (const TracedCell& entry : trace) cells.insert(entry.cell);
  return cells;
}

// Every cell that a border segment of any of the country's rings reaches.
std::set<Cell> crossed_cells(const BorderRing& ring) {
  std::set<Cell> cells;
  const std::size_t n = ring.points.size();
  // Segment i runs from point i to the next one, and along_edge[i] belongs to that segment. The
  // remainder by n joins the last point to the first, which the ring does not store twice.
  for (std::size_t i = 0; i < n; ++i)
    if (!ring.along_edge[i])
      for (const Cell cell : segment_cells(ring.points[i], ring.points[(i + 1) % n]))
        cells.insert(cell);
  return cells;
}

// Twice the signed area of the chain's cell centres, y growing southwards: above 0 clockwise.
long long clockwise_area(const std::vector<TracedCell>& trace) {
  long long sum = 0;
  // The chain already repeats its first cell at the end, so the sum stops one short of the last
  // entry and needs no wrap-around as the ring's own area does.
  for (std::size_t i = 0; i + 1 < trace.size(); ++i)
    sum += static_cast<long long>(trace[i].cell.column) * trace[i + 1].cell.row -
           static_cast<long long>(trace[i + 1].cell.column) * trace[i].cell.row;
  return sum;
}

TEST(Trace, EveryCountryBothWaysIsAValidBorderHoldingEveryCrossedCell) {
  for (const Country& country : builtin_borders().countries) {
    for (const bool clockwise : {false, true}) {
      for (const bool thin : {false, true}) {
        SCOPED_TRACE(country.code + (clockwise ? " clockwise" : " counter-clockwise") +
                     (thin ? " thin" : ""));
        // The braces fill clockwise and thin in the order TraceOptions declares them. The ring
        // stays unset, so trace_country picks the one nearest the start cell.
        const std::vector<TracedCell> trace = trace_country(country, {clockwise, thin});
        const BorderList list = traced_list(trace);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front(), "JN99JM");
        EXPECT_EQ(list.back(), "JN99JM");
        // Formatting the list and loading it back puts the trace before the same loader that list
        // files go through. The streamed front() is evaluated only when the expectation fails, and
        // then there is a message to show.
        const Loaded loaded = load_list_bytes(format_list(list));
        EXPECT_TRUE(loaded.messages.empty()) << loaded.messages.front();
        EXPECT_TRUE(loaded.usable);
        EXPECT_EQ(clockwise_area(trace) > 0, clockwise);
        for (std::size_t i = 1; i < trace.size(); ++i)
          EXPECT_NE(trace[i].cell, trace[i - 1].cell) << "entry " << i + 1;
        // Thinning leaves out cells that the border does cross, so the check that the chain holds
        // them applies only without it.
        if (thin) continue;
        const std::set<Cell> cells = distinct(trace);
        for (const BorderRing& ring : country.rings)
          for (const Cell cell : crossed_cells(ring))
            EXPECT_TRUE(cells.count(cell)) << locator_of(cell);
      }
    }
  }
}

TEST(Trace, CzechiaAndSlovakiaKeepTheirLengths) {
  // These figures change only with the data file.
  struct Case {
    const char* code;
    std::size_t entries;
    std::size_t cells;
    std::size_t thin_entries;
  } const cases[] = {
      {"CZ", 411, 409, 292},
      {"SK", 301, 300, 216},
  };
  // The difference between entries and cells counts the repeats that remain. For SK it is 1, the
  // closing cell; for CZ it is 2, so one more cell is visited twice where its neighbours do not
  // touch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Country* country = builtin_borders().find(c.code);
    ASSERT_NE(country, nullptr);
    for (const bool clockwise : {false, true}) {
      const std::vector<TracedCell> trace = trace_country(*country, {clockwise, false});
      EXPECT_EQ(trace.size(), c.entries);
      EXPECT_EQ(distinct(trace).size(), c.cells);
      EXPECT_EQ(trace_country(*country, {clockwise, true}).size(), c.thin_entries);
      // No entry is a bridge or a map edge: these rings pass through the start cell itself, and
      // none of their cells is reached by clipped segments alone.
      for (const TracedCell& entry : trace) EXPECT_EQ(entry.kind, TracedKind::kBorder);
    }
  }
}

TEST(Trace, ARingThatMissesTheStartIsBridgedToIt) {
  // A square of 4 x 2 cells, well west of the start cell.
  Country country{"XX", "Test", {}};
  // A column is 3000 units wide and a row 1500 high, so the corners lie at cell centres: x 1500 is
  // the middle of column 1 and x 13500 that of column 5.
  country.rings.push_back(
      {{{1500, 750}, {13500, 750}, {13500, 3750}, {1500, 3750}}, {false, false, false, false}});
  const std::vector<TracedCell> trace = trace_country(country, {});
  const BorderList list = traced_list(trace);
  EXPECT_EQ(list.front(), "JN99JM");
  EXPECT_EQ(list.back(), "JN99JM");
  EXPECT_EQ(trace[1].kind, TracedKind::kBridge);
  const Loaded loaded = load_list_bytes(format_list(list));
  EXPECT_TRUE(loaded.messages.empty());
  // The ring's twelve cells, columns 1 to 5 and rows 1 to 3 around the middle row's three; the
  // way in and out runs diagonally from the start cell to (5, 3) and back.
  std::set<Cell> ring;
  std::size_t bridge = 0;
  for (const TracedCell& entry : trace) {
    if (entry.kind == TracedKind::kBorder) ring.insert(entry.cell);
    bridge += entry.kind == TracedKind::kBridge;
  }
  EXPECT_EQ(ring, crossed_cells(country.rings[0]));
  EXPECT_EQ(ring.size(), 12u);
  EXPECT_EQ(bridge, 2u * 77u);
  // Each way has 77 bridge entries, the start cell and 76 steps. The ring would add 13 with its
  // closing cell, but the first visit to (5, 3) goes, since (6, 3) before it and (5, 2) after it
  // touch.
  EXPECT_EQ(trace.size(), 2u * 77u + 12u);
}

// Two parts: a small square round the start cell and a larger one far to the west.
Country two_parts() {
  Country country{"XX", "Test", {}};
  // This ring runs through the cells around the start cell, not through that cell, so even the
  // near part gets bridge entries at both ends.
  country.rings.push_back({{{241500, 87750}, {247500, 87750}, {247500, 90750}, {241500, 90750}},
                           {false, false, false, false}});
  country.rings.push_back(
      {{{1500, 750}, {13500, 750}, {13500, 3750}, {1500, 3750}}, {false, false, false, false}});
  return country;
}

TEST(Trace, APartIsChosenByItsNumberAndTheNearestByDefault) {
  const Country country = two_parts();
  // Twice the areas are 2 x 12000 x 3000 = 72,000,000 for the western ring and 2 x 6000 x 3000 =
  // 36,000,000 for the near one, so index 1 comes first by size while index 0 is nearest.
  EXPECT_EQ(rings_by_size(country), (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(nearest_ring(country), 0u);
  for (const std::size_t ring : {0u, 1u}) {
    // Only border entries are gathered, because the bridge cells to the chosen part are not among
    // those its segments cross.
    std::set<Cell> traced;
    for (const TracedCell& entry : trace_country(country, {false, false, ring}))
      if (entry.kind == TracedKind::kBorder) traced.insert(entry.cell);
    EXPECT_EQ(traced, crossed_cells(country.rings[ring])) << ring;
  }
  EXPECT_EQ(traced_list(trace_country(country, {})),
            traced_list(trace_country(country, {false, false, 0})));
}

}  // namespace
}  // namespace hranovo
