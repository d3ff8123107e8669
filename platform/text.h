#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hranovo {

// The text of 8-bit bytes as the list file is read: up to the end, or to the first NUL byte.
std::string_view text_before_nul(std::string_view bytes);

// The number of lines in text, as for_each_line finds them.
// REQUIRES: text holds no NUL byte (see text_before_nul)
std::size_t count_lines(std::string_view text);

// Calls visit(line) for each line of text, in order: a line ends at CR LF, or at a lone CR or a
// lone LF; a last line without a line end counts, a line end at the very end adds no empty line.
// Lines are passed byte for byte.
// REQUIRES: text holds no NUL byte (see text_before_nul)
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  const std::size_t size = text.size();
  std::size_t start = 0;
  while (start < size) {
    std::size_t end = start;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    visit(text.substr(start, end - start));
    if (end == size) break;
    start = end + 1;
    if (text[end] == '\r' && start < size && text[start] == '\n') ++start;
  }
}

// The lines of bytes as the list file is read: text_before_nul, split by for_each_line.
std::vector<std::string> split_lines(std::string_view bytes);

// Converts Windows-1250 bytes to UTF-8 for showing them to a person. The five byte values that
// Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

}  // namespace hranovo
