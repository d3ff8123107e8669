#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hranovo {

// Splits 8-bit text into lines as the list file is read: the text ends at its end or at its first
// NUL byte; a line ends at CR LF, or at a lone CR or a lone LF; a last line without a line end
// counts, a line end at the very end adds no empty line. Lines are kept byte for byte.
std::vector<std::string> split_lines(std::string_view bytes);

// Converts Windows-1250 bytes to UTF-8 for showing them to a person. The five byte values that
// Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

}  // namespace hranovo
