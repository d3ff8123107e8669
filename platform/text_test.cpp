// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hranovo {
namespace {

using Lines = std::vector<std::string>;

// The rows run through the split_lines without a limit, which hands its work to the one with
// max_lines, so the parsing of both is covered here. In "A\n\rB" the LF ends "A" and the CR after
// it ends an empty line, since only CR followed by LF counts as a pair.
TEST(SplitLines, LineEndsNulAndTheLastLine) {
  using namespace std::string_literals;
  // Rows holding a NUL need the s suffix: a plain literal would become a string that stops at its
  // first NUL. In "A\r\0\nB" the NUL parts the CR from the LF, so the text is "A\r", one line.
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\n\nB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"A\r\n\r\n", {"A", ""}},
      {" A \t\r\n", {" A \t"}},
      {"A\r\nB\0C\r\nD"s, {"A", "B"}},
      {"\0A\r\n"s, {}},
      {"A\r\n\0"s, {"A"}},
      {"A\r\0\nB"s, {"A"}},
      {"AB\0\r\nC"s, {"AB"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

// The limit itself is allowed and one line more is not. "A" with limit 0 fails through its last
// line without a line end, and "A\nB\0C\nD\n" passes with 2 because what follows the NUL is not
// counted.
TEST(SplitLines, BytesOfMoreLinesThanAllowedGiveNone) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::size_t max_lines;
    std::optional<Lines> lines;
  } cases[] = {
      {"", 0, Lines{}},
      {"A", 0, std::nullopt},
      {"A\r\nB\r\n", 2, Lines{"A", "B"}},
      {"A\r\nB", 1, std::nullopt},
      {"A\r\nB\r\n", 1, std::nullopt},
      {"\n\n\n", 2, std::nullopt},
      {"\r\r", 2, Lines{"", ""}},
      {"\r\n\r\n", 2, Lines{"", ""}},
      {"A\nB\0C\nD\n"s, 2, Lines{"A", "B"}},
  };
  for (const auto& c : cases) {
    // An optional holding an empty list differs from nullopt, so the row of empty bytes also shows
    // that no lines is a result and not a refusal.
    EXPECT_EQ(split_lines(c.bytes, c.max_lines), c.lines)
        << testing::PrintToString(c.bytes) << " at most " << c.max_lines;
  }
}

TEST(Cp1250, BytesBecomeTheirCharacters) {
  // The literal after \x81 is split because a hex escape takes every hex digit that follows, and
  // the B would join it.
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"JN99JM <b>x</b>", "JN99JM <b>x</b>"},
      {"\xE8", "č"},
      {"\x8A\x9E\xEC\xF8\xDD", "ŠžěřÝ"},
      {"\x80", "€"},
      {"\x81\x83\x88\x90\x98", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"A\x81"
       "B",
       "A\uFFFD"
       "B"},
      {"\x01\t", "\x01\t"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp1250_to_utf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

// 0xE8 is U+010D, two bytes in UTF-8, so the 100,000 bytes become 200,000.
TEST(Cp1250, LongTextsConvertWhole) {
  const std::string bytes(100000, '\xE8');
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "č";
  EXPECT_EQ(cp1250_to_utf8(bytes), expected);
}

// Both kinds of stray byte have sequence length 0 and are taken as one byte: 0x9B then falls in
// the control range and is escaped, while 0xFF and 0xC4 do not and are copied.
TEST(EscapeControls, ControlsBecomeVisibleAndNothingElseChanges) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"Soubor \"zapiscl6.v6m\" už má otevřený jiný Hranovo.",
       "Soubor \"zapiscl6.v6m\" už má otevřený jiný Hranovo."},
      {"\x1b[31mRED\x1b]0;PWNED\x07", "\\x1B[31mRED\\x1B]0;PWNED\\x07"},
      {"a\0b\tc\r\nd\x7f"s, "a\\x00b\\x09c\\x0D\\x0Ad\\x7F"},
      {"\u0085\u009b\u00a0€", "\\x85\\x9B\u00a0€"},  // C1 controls in UTF-8, then visible ones
      {"\x9b[2J", "\\x9B[2J"},                       // a lone C1 byte, which is no UTF-8
      {"\xff\xc4", "\xff\xc4"},                      // other stray bytes stay as they are
  };
  for (const auto& c : cases)
    EXPECT_EQ(escape_controls(c.text), c.shown) << testing::PrintToString(c.text);
}

// The width counts shown characters: 16 bells take 16 * 4 = 64 places and fit exactly, and a Q
// after them is the 65th and brings the cut.
TEST(ShownLine, EscapesAndCutsALineToOneReadableLength) {
  const std::string full(kShownLineLength, 'Q');
  const struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"JN99JM", "JN99JM"},
      {"JN99\xC8\xE8", "JN99Čč"},
      {"JN\x1b[31m", "JN\\x1B[31m"},
      {full, full},
      {full + "Q", full + "…"},
      {std::string(16 << 20, '\xE8'),
       [] {
         std::string s;
         for (std::size_t i = 0; i < kShownLineLength; ++i) s += "č";
         return s + "…";
       }()},
      // An escape takes the room of the four characters that it shows.
      {std::string(kShownLineLength / 4, '\a'),
       [] {
         std::string s;
         for (std::size_t i = 0; i < kShownLineLength / 4; ++i) s += "\\x07";
         return s;
       }()},
      {std::string(kShownLineLength / 4, '\a') + "Q",
       [] {
         std::string s;
         for (std::size_t i = 0; i < kShownLineLength / 4; ++i) s += "\\x07";
         return s + "…";
       }()},
  };
  // A failure prints at most the first 80 bytes, as one row is 16 MiB long.
  for (const auto& c : cases)
    EXPECT_EQ(shown_line(c.line), c.shown) << testing::PrintToString(c.line.substr(0, 80));
}

}  // namespace
}  // namespace hranovo
