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

// One line of a text and where the line after it begins.
struct TextLine {
  std::string_view bytes;  // the line's bytes, without its line end
  std::size_t next;        // the start of the next line; the text's size after the last line
};

// The line that begins at start: it ends at CR LF, at a lone CR or a lone LF, or at the end of
// the text; a line end at the very end leaves no line after it.
// REQUIRES: start < text.size(); text holds no NUL byte (see text_before_nul)
inline TextLine line_at(std::string_view text, std::size_t start) {
  const std::size_t size = text.size();
  std::size_t end = start;
  while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
  std::size_t next = end < size ? end + 1 : size;
  if (end < size && text[end] == '\r' && next < size && text[next] == '\n') ++next;
  return {text.substr(start, end - start), next};
}

// Calls visit(line) for each line of text, in order, as line_at finds them: a last line without
// a line end counts. Lines are passed byte for byte.
// REQUIRES: text holds no NUL byte (see text_before_nul)
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  for (std::size_t start = 0; start < text.size();) {
    const TextLine line = line_at(text, start);
    visit(line.bytes);
    start = line.next;
  }
}

// The lines of bytes as the list file is read: text_before_nul, split by for_each_line.
std::vector<std::string> split_lines(std::string_view bytes);

// Converts Windows-1250 bytes to UTF-8 for showing them to a person. The five byte values that
// Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

}  // namespace hranovo
