// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hranovo {

// The lines of a list file's bytes, byte for byte. The text ends at the end of the bytes or at
// their first NUL byte; a line ends at CR LF, at a lone CR or a lone LF, or at the end of the
// text. A last line without a line end counts; a line end at the very end leaves no empty line
// after it.
std::vector<std::string> split_lines(std::string_view bytes);

// split_lines for bytes that may hold at most max_lines lines: bytes of more lines give nothing,
// and their lines are only counted, up to the first one past max_lines, never made.
std::optional<std::vector<std::string>> split_lines(std::string_view bytes, std::size_t max_lines);

// Converts Windows-1250 bytes to UTF-8 for showing them to a person. The five byte values that
// Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

// The most characters of a file's line that a message shows; a longer line is cut there.
inline constexpr std::size_t kShownLineLength = 64;

// UTF-8 text with every control character (U+0000 to U+001F, U+007F to U+009F) written visibly
// as \xHH, so that no text can steer a terminal; every other character as it is.
std::string escape_controls(std::string_view utf8);

// A line of a file, Windows-1250 bytes, as a message shows it: made UTF-8 with its control
// characters escaped, and cut after kShownLineLength characters (an escape counts as the four
// it shows) with "…" after it, so that a message stays one readable line whatever the file holds.
std::string shown_line(std::string_view line);

// The length of the UTF-8 sequence at the start of bytes (1 to 4), or 0 when bytes do not start
// with one: no overlong form, no surrogate, nothing past U+10FFFF.
// REQUIRES: !bytes.empty()
std::size_t utf8_sequence_length(std::string_view bytes);

}  // namespace hranovo
