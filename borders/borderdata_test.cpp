// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/borderdata.h"

#include <gtest/gtest.h>

#include <string>

#include "borders/embedded.h"

namespace hranovo {
namespace {

// Tests the borders file format in both directions: that parse_borders accepts valid text, refuses
// near misses with the right line number and leaves nothing behind on failure, and that
// format_borders writes back what was read. Small files are put together from kHeader, a country
// line and kSquare, and are then cut short or changed byte by byte. The embedded file serves as
// the large example, for truncation, for the round trip and for the content of builtin_borders.
const std::string kHeader = "hranovo-borders 1\n";
const std::string kSquare = "ring 3\n0 0\n3000 0 e\n3000 1500\n";

// The second case has three such rings in two countries, hence 9 points and 3 edges. The PL case
// uses the map's far corner, 432000 180000, to show that the limits themselves are allowed.
TEST(ParseBorders, ValidFiles) {
  struct Case {
    std::string bytes;
    std::string codes;   // of the countries, in order
    std::size_t points;  // of all rings
    std::size_t edges;   // segments along the map's edge
  } const cases[] = {
      {kHeader + "country CZ Czech Republic\n" + kSquare + "end\n", "CZ", 3, 1},
      {kHeader + "# a comment\ncountry AT A\n" + kSquare + "# between\n" + kSquare +
           "country SK B\n" + kSquare + "end\n",
       "AT SK", 9, 3},
      {kHeader + "country PL P\nring 4\n432000 180000\n0 180000 e\n0 0 e\n432000 0 e\nend\n", "PL",
       4, 3},
      {kHeader + "country DE D\nring 3\n1 2\n3 4\n5 6\n#\nend\n", "DE", 3, 0},
  };
  for (const Case& c : cases) {
    Borders borders;
    const Status status = parse_borders(c.bytes, borders);
    // Stops at the first refused file, as the counts below would mean nothing for empty borders.
    ASSERT_TRUE(status.ok()) << c.bytes << status.text();
    std::string codes;
    std::size_t points = 0, edges = 0;
    for (const Country& country : borders.countries) {
      codes += (codes.empty() ? "" : " ") + country.code;
      for (const BorderRing& ring : country.rings) {
        // format_borders and other readers take the mark of a point by the point's index, so the
        // two lengths must agree.
        ASSERT_EQ(ring.points.size(), ring.along_edge.size());
        points += ring.points.size();
        for (const bool edge : ring.along_edge) edges += edge;
      }
    }
    EXPECT_EQ(codes, c.codes) << c.bytes;
    EXPECT_EQ(points, c.points) << c.bytes;
    EXPECT_EQ(edges, c.edges) << c.bytes;
  }
}

// The whole message is compared, so a case fixes which check speaks first. "2 2" without a line
// end is a well-formed point and gets the line end fault, whereas "end" in place of a point gets
// the point fault.
TEST(ParseBorders, NearMissesNameTheirLine) {
  const std::string cz = kHeader + "country CZ C\n";
  struct Case {
    std::string bytes;
    std::string error;
  } const cases[] = {
      {"", "line 1: the file is empty"},
      {"hranovo-borders 2\n", "line 1: not a borders file of version 1"},
      {"hranovo-borders 1\r\n", "line 1: not a borders file of version 1"},
      {kHeader, "line 2: the file ends before its end line"},
      {kHeader + "end\n", "line 2: no country before the end"},
      {kHeader + "end", "line 2: the line has no line end"},
      {kHeader + "ring 3\n", "line 2: a ring before any country"},
      {kHeader + "country C Cz\n", "line 2: a country needs a code and a name"},
      {kHeader + "country cz Cz\n", "line 2: a country needs a code and a name"},
      {kHeader + "country CZ\n", "line 2: a country needs a code and a name"},
      {kHeader + "country CZ  Cz\n", "line 2: a country's name is printable ASCII between blanks"},
      {kHeader + "country CZ \xC8"
                 "esko\n",
       "line 2: a country's name is printable ASCII between blanks"},
      {cz + "end\n", "line 3: the country before this line has no ring"},
      {cz + kSquare + "country AT A\n", "line 7: country codes must ascend"},
      {cz + kSquare + "country CZ A\n", "line 7: country codes must ascend"},
      {cz + "ring 2\n", "line 3: a ring needs a count of at least 3 points"},
      {cz + "ring 03\n", "line 3: a ring needs a count of at least 3 points"},
      {cz + "ring -3\n", "line 3: a ring needs a count of at least 3 points"},
      {cz + "ring 3 \n", "line 3: a ring needs a count of at least 3 points"},
      {cz + "ring 99999999999\n", "line 3: a ring needs a count of at least 3 points"},
      {cz + "ring 3\n0 0\n1 1\n", "line 6: the file ends inside a ring"},
      {cz + "ring 3\n0 0\n1 1\nend\n",
       "line 6: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1 1\n432001 0\n",
       "line 6: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1 1\n0 180001\n",
       "line 6: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1 1\n+1 0\n",
       "line 6: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1  1\n",
       "line 5: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1 1 E\n", "line 5: a point's mark can only be \"e\""},
      {cz + "ring 3\n0 0\n1 1\n2 2 e x\n",
       "line 6: a point is X Y within the map, with \"e\" after them for the map's edge"},
      {cz + "ring 3\n0 0\n1 1\n2 2", "line 6: the line has no line end"},
      {cz + kSquare + "rings 3\n", "line 7: unknown line"},
      {cz + kSquare + " end\n", "line 7: unknown line"},
      {cz + kSquare + "end\nend\n", "line 8: text after the end line"},
      {cz + kSquare + "end\n\n", "line 8: text after the end line"},
      {cz + kSquare + "end\r\n", "line 7: unknown line"},
  };
  for (const Case& c : cases) {
    Borders borders;
    // Faults in the first line come before any country is read, so borders can only be empty
    // afterwards if parse_borders clears what the caller passed in.
    borders.countries.push_back({"XX", "stale", {}});
    const Status status = parse_borders(c.bytes, borders);
    EXPECT_FALSE(status.ok()) << c.bytes;
    EXPECT_EQ(status.text(), c.error) << c.bytes;
    EXPECT_TRUE(borders.countries.empty()) << c.bytes;
  }
}

TEST(ParseBorders, EveryTruncationOfASmallFileFailsAndNamesALine) {
  const std::string file =
      kHeader + "# c\ncountry AT A\n" + kSquare + kSquare + "country SK B\n" + kSquare + "end\n";
  Borders borders;
  ASSERT_TRUE(parse_borders(file, borders).ok());
  // Stops one short of the full size, the only length that is valid. The longest prefix lacks just
  // the final LF and must fail as well.
  for (std::size_t length = 0; length < file.size(); ++length) {
    const Status status = parse_borders(std::string_view(file).substr(0, length), borders);
    EXPECT_FALSE(status.ok()) << length;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with "line ".
    EXPECT_EQ(status.text().rfind("line ", 0), 0u) << length << " " << status.text();
  }
}

TEST(ParseBorders, EveryTruncationOfTheEmbeddedFileFailsAndNamesALine) {
  const std::string_view file = embedded_borders_file();
  Borders borders;
  ASSERT_TRUE(parse_borders(file, borders).ok());
  // Every length near either end, every 50th line end and a sample of the lengths between.
  std::size_t line_ends = 0;
  // Each prefix is parsed from its start, so trying every length would cost time growing with the
  // square of the file's size.
  for (std::size_t length = 0; length < file.size(); ++length) {
    // Adding 300 to the length, instead of taking it from the size, keeps the unsigned arithmetic
    // from wrapping in a file shorter than that.
    const bool near_end = length < 300 || length + 300 > file.size();
    // The count goes up only when the byte before the cut is an LF, as the conditions are tried
    // from left to right. It is worked out before the skip below, so line ends near either end of
    // the file are counted too.
    const bool at_line_end = length > 0 && file[length - 1] == '\n' && ++line_ends % 50 == 0;
    if (!near_end && !at_line_end && length % 499 != 0) continue;
    const Status status = parse_borders(file.substr(0, length), borders);
    ASSERT_FALSE(status.ok()) << "length " << length;
    ASSERT_EQ(status.text().rfind("line ", 0), 0u) << "length " << length;
  }
}

// Changing "ring 3" to "ring 9", for example, makes the parser take "end" as the fourth point,
// which is a fault. A changed digit in a point can still be a valid place on the map, so that file
// may pass.
TEST(ParseBorders, EverySingleByteChangeInASmallFileIsCaughtOrHarmless) {
  const std::string file = kHeader + "country CZ C\n" + kSquare + "end\n";
  for (std::size_t i = 0; i < file.size(); ++i) {
    // These bytes split a line, split a word, alter a number or put in something that no number or
    // keyword allows.
    for (const char replacement : {'\0', '\n', ' ', '9', 'x'}) {
      std::string changed = file;
      // Putting in the byte that is already there would leave the valid file as it was.
      if (changed[i] == replacement) continue;
      changed[i] = replacement;
      Borders borders;
      const Status status = parse_borders(changed, borders);
      if (status.ok()) {
        // Only a digit of a point or of the name may change without a fault.
        ASSERT_EQ(borders.countries.size(), 1u) << i;
        // A change that passes must leave the structure alone: still one country with one ring.
        ASSERT_EQ(borders.countries[0].rings.size(), 1u) << i;
      } else {
        ASSERT_EQ(status.text().rfind("line ", 0), 0u) << i;
      }
    }
  }
}

// What format_borders writes parse_borders reads back as it was: the embedded file's borders, and
// its body byte for byte, comments left out.
TEST(FormatBorders, ParsesBackToTheSameBorders) {
  const std::string text = format_borders(builtin_borders());
  Borders parsed;
  ASSERT_TRUE(parse_borders(text, parsed).ok());
  // The sizes are asserted before the loops, since both sides are read by the same index.
  ASSERT_EQ(parsed.countries.size(), builtin_borders().countries.size());
  for (std::size_t i = 0; i < parsed.countries.size(); ++i) {
    const Country& got = parsed.countries[i];
    const Country& want = builtin_borders().countries[i];
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.name, want.name);
    ASSERT_EQ(got.rings.size(), want.rings.size());
    for (std::size_t r = 0; r < got.rings.size(); ++r) {
      EXPECT_EQ(got.rings[r].points, want.rings[r].points);
      EXPECT_EQ(got.rings[r].along_edge, want.rings[r].along_edge);
    }
  }
  std::string uncommented;
  const std::string_view embedded = embedded_borders_file();
  for (std::size_t start = 0; start < embedded.size();) {
    // One past the LF, so the line is copied with its ending. The search cannot fail here:
    // builtin_borders has already parsed this file, and that requires an LF at the end of the last
    // line.
    const std::size_t end = embedded.find('\n', start) + 1;
    if (embedded[start] != '#') uncommented += embedded.substr(start, end - start);
    start = end;
  }
  // Equality byte for byte is possible because the parser allows one spelling for each number and
  // keeps names as they stand.
  EXPECT_EQ(text, uncommented);
}

TEST(BuiltinBorders, HoldTheCountriesOfTheMap) {
  std::string codes;
  for (const Country& country : builtin_borders().countries) codes += country.code + " ";
  // The codes come out in ascending order, as the parser demands, each followed by a blank.
  EXPECT_EQ(codes, "AT BY CZ DE HU IT PL RO SK UA ");
  // Asserted, because the lines below dereference the result.
  ASSERT_NE(builtin_borders().find("CZ"), nullptr);
  EXPECT_EQ(builtin_borders().find("CZ")->name, "Czech Republic");
  // Czechia's 3,291 vertices in the source, less the 103 that repeat the vertex before them.
  EXPECT_EQ(builtin_borders().find("CZ")->rings.at(0).points.size(), 3188u);
  EXPECT_EQ(builtin_borders().find("XX"), nullptr);
  // Codes are compared exactly, so small letters find nothing.
  EXPECT_EQ(builtin_borders().find("cz"), nullptr);
}

}  // namespace
}  // namespace hranovo
