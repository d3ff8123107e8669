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

// The functions below take the bytes whole and stop where the text ends, at the end of the bytes
// or at their first NUL byte, so that the text is read in a single pass.

// True iff a line of the text in bytes begins at start: start is inside the text.
// REQUIRES: no NUL byte before start
inline bool text_goes_on(std::string_view bytes, std::size_t start) {
  return start < bytes.size() && bytes[start] != '\0';
}

// One line of a text and where the text goes on after it.
struct TextLine {
  std::string_view bytes;  // the line's bytes, without its line end
  std::size_t next;        // just past its line end, or the end of the text after the last line
};

// The line of the text in bytes that begins at start: it ends at CR LF, at a lone CR or a lone
// LF, or at the end of the text; a line end at the very end leaves no line after it.
// REQUIRES: text_goes_on(bytes, start)
inline TextLine line_at(std::string_view bytes, std::size_t start) {
  const std::size_t size = bytes.size();
  std::size_t end = start;
  while (end < size && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') ++end;
  std::size_t next = end;
  if (end < size && bytes[end] != '\0') {
    ++next;
    if (bytes[end] == '\r' && next < size && bytes[next] == '\n') ++next;
  }
  return {bytes.substr(start, end - start), next};
}

// Calls visit(line) for each line of the text in bytes, in order, as line_at finds them: a last
// line without a line end counts. Lines are passed byte for byte.
template <typename Visit>
void for_each_line(std::string_view bytes, Visit&& visit) {
  for (std::size_t start = 0; text_goes_on(bytes, start);) {
    const TextLine line = line_at(bytes, start);
    visit(line.bytes);
    start = line.next;
  }
}

// The lines of bytes as the list file is read, as for_each_line finds them.
std::vector<std::string> split_lines(std::string_view bytes);

// Converts Windows-1250 bytes to UTF-8 for showing them to a person. The five byte values that
// Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

// The length of the UTF-8 sequence at the start of bytes (1 to 4), or 0 when bytes do not start
// with one: no overlong form, no surrogate, nothing past U+10FFFF.
// REQUIRES: !bytes.empty()
std::size_t utf8_sequence_length(std::string_view bytes);

}  // namespace hranovo
