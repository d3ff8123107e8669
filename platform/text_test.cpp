// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hranovo {
namespace {

using Lines = std::vector<std::string>;

// Checks line splitting and Windows-1250 decoding against tables of inputs and expected results,
// plus one long text for the converter's buffer loop. A failing row prints its bytes in readable
// form, since many of them hold control characters.
TEST(SplitLines, LineEndsNulAndTheLastLine) {
  using namespace std::string_literals;
  // Rows with a NUL inside use the s suffix, which keeps the literal's full length; a plain
  // literal would become a string that stops at the NUL.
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

TEST(SplitLines, BytesOfMoreLinesThanAllowedGiveNone) {
  using namespace std::string_literals;
  // The limit counts only lines before the first NUL: the last row has two there, so it passes a
  // limit of 2 although more line ends follow.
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
    EXPECT_EQ(split_lines(c.bytes, c.max_lines), c.lines)
        << testing::PrintToString(c.bytes) << " at most " << c.max_lines;
  }
}

TEST(Cp1250, BytesBecomeTheirCharacters) {
  // The literal with \x81 is split before B because B is a hex digit and would be taken into the
  // escape.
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

// Each input byte becomes two, so the 200,000 bytes of output overrun the converter's 1,024-byte
// buffer many times; a character lost or doubled between rounds would show.
TEST(Cp1250, LongTextsConvertWhole) {
  const std::string bytes(100000, '\xE8');
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "č";
  EXPECT_EQ(cp1250_to_utf8(bytes), expected);
}

}  // namespace
}  // namespace hranovo
