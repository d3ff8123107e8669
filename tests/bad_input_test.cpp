// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile bytes in the list file reach the user as plain characters: controls escaped, a long line
// cut, everything else unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid.h"
#include "platform/text.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"
#include "view/pointer.h"

namespace hranovo {
namespace {

// The code point of UTF-8 text that holds exactly one character beyond ASCII, else 0.
char32_t single_code_point(const std::string& utf8) {
  const auto byte = [&](std::size_t i) { return char32_t{static_cast<unsigned char>(utf8[i])}; };
  const auto continues = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (utf8.size() == 2 && byte(0) >= 0xC2 && byte(0) < 0xE0 && continues(1))
    return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  if (utf8.size() == 3 && (byte(0) & 0xF0) == 0xE0 && continues(1) && continues(2)) {
    const char32_t point = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return point >= 0x800 ? point : 0;
  }
  return 0;
}

TEST(Cp1250, EveryHighByteIsOneCharacterAndNeverAnAsciiOne) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string shown = cp1250_to_utf8(std::string(1, static_cast<char>(byte)));
    const char32_t point = single_code_point(shown);
    // Never ASCII (markup, controls) nor a C1 control: every byte shows as a visible character.
    EXPECT_GE(point, char32_t{0xA0})
        << "byte " << byte << " gave " << testing::PrintToString(shown);
    const bool undefined =
        byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
    EXPECT_EQ(point == U'\uFFFD', undefined) << "byte " << byte;
  }
  const struct {
    char byte;
    const char* shown;
  } samples[] = {{'\x9A', "š"}, {'\xB9', "ą"}, {'\xA0', "\u00A0"}, {'\xFE', "ţ"}, {'\xFF', "˙"}};
  for (const auto& s : samples)
    EXPECT_EQ(cp1250_to_utf8(std::string(1, s.byte)), s.shown) << static_cast<int>(s.byte & 0xFF);
}

// A line of every byte that can stand in a line (markup, escapes, controls, Ctrl-Z, DEL, the high
// half) upper-cased as a load leaves it, and how the user must see it: each byte as its character.
struct EveryByte {
  EveryByte() {
    for (int byte = 1; byte <= 0xFF; ++byte) {
      if (byte == '\r' || byte == '\n') continue;
      const char c = static_cast<char>(byte);
      line += c;
      upper += byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : c;
      shown += byte < 0x80 ? std::string(1, upper.back()) : cp1250_to_utf8(std::string(1, c));
    }
  }
  std::string line;
  std::string upper;
  std::string shown;
};

// How a message shows the upper-cased byte: a control as \xHH, any other as its character.
std::string in_message(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if (value < 0x20 || value == 0x7F) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[value >> 4] + kHex[value & 0xF];
  }
  return cp1250_to_utf8(std::string(1, byte));
}

TEST(LineReport, ShowsEveryByteOfTheLineAsItsCharacterAndEveryControlEscaped) {
  const EveryByte every;
  // Line by line, each short enough to be shown whole.
  for (std::size_t at = 0; at < every.line.size(); at += 8) {
    const std::string upper = every.upper.substr(at, 8);
    std::string shown;
    for (const char c : upper) shown += in_message(c);
    const Loaded loaded = load_list_bytes("JN99JM\r\n" + every.line.substr(at, 8) + "\r\n");
    ASSERT_EQ(loaded.messages.size(), 2u) << at;
    EXPECT_EQ(loaded.messages[0], line_message(2, upper)) << at;
    EXPECT_NE(loaded.messages[0].find("[" + shown + "]"), std::string::npos)
        << testing::PrintToString(loaded.messages[0]);
    EXPECT_EQ(loaded.list, (BorderList{"JN99JM", upper})) << "the entry keeps its bytes";
  }
  const Loaded loaded = load_list_bytes("JN99JM\r\n" + every.line + "\r\n");
  EXPECT_EQ(loaded.list, (BorderList{"JN99JM", every.upper})) << "the entry keeps its bytes";
}

TEST(StatusLine, ShowsEveryByteOfTheLastEntryAsItsCharacter) {
  const EveryByte every;
  EXPECT_EQ(status_line(built_grid(), {"JN99JM", every.upper}, 82, 60),
            "(" + every.shown + ")   > JN99JM <    (3)  ");
}

TEST(LongLine, AMebibyteLineLoadsWholeAndIsReportedCut) {
  const std::string tail(1 << 20, 'q');
  const std::string upper_tail(1 << 20, 'Q');
  const struct {
    const char* name;
    std::string bytes;
    BorderList list;
    std::vector<std::string> messages;
  } cases[] = {
      {"touching, tested by its first six",
       "JN99JM\r\nJN99JN" + tail + "\r\n",
       {"JN99JM", "JN99JN" + upper_tail},
       {}},
      {"not touching",
       "JN99JM\r\n" + tail,
       {"JN99JM", upper_tail},
       {line_message(2, upper_tail), summary_message(1)}},
  };
  for (const auto& c : cases) {
    const Loaded loaded = load_list_bytes(c.bytes);
    // Compared without printing: a mismatch would print a mebibyte.
    EXPECT_TRUE(loaded.list == c.list) << c.name;
    EXPECT_TRUE(loaded.messages == c.messages) << c.name;
  }
  const Loaded loaded = load_list_bytes("JN99JM\r\n" + tail);
  ASSERT_FALSE(loaded.messages.empty());
  EXPECT_NE(loaded.messages[0].find("[" + upper_tail.substr(0, kShownLineLength) + "…]"),
            std::string::npos)
      << loaded.messages[0].substr(0, 200);
}

}  // namespace
}  // namespace hranovo
