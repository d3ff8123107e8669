// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace hranovo {

namespace {

// The number of lines split_lines finds in text, or a number past max_lines as soon as there are
// more: each LF and each CR not followed by LF ends one, and a last line without a line end counts
// too.
std::size_t line_count(std::string_view text, std::size_t max_lines) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((text[i] == '\n' || text[i] == '\r') && !crlf && ++count > max_lines) return count;
  }
  const bool ends_in_line_end = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  return text.empty() || ends_in_line_end ? count : count + 1;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view bytes) {
  return *split_lines(bytes, SIZE_MAX);
}

std::optional<std::vector<std::string>> split_lines(std::string_view bytes, std::size_t max_lines) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  const std::size_t count = line_count(text, max_lines);
  if (count > max_lines) return std::nullopt;
  std::vector<std::string> lines;
  // Made at its size at once: grown step by step, a list of millions of lines would be written
  // over again into new memory each time it grows.
  lines.reserve(count);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text.substr(start, end - start));
    const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  return lines;
}

namespace {

// One iconv descriptor for the whole run; opened on first use.
iconv_t cp1250_decoder() {
  static const iconv_t decoder = iconv_open("UTF-8", "CP1250");
  return decoder;
}

}  // namespace

std::string cp1250_to_utf8(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const iconv_t decoder = cp1250_decoder();
  std::string out;
  out.reserve(bytes.size() * 2);
  if (decoder == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII is certain; everything else is replaced.
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80)
        out.push_back(c);
      else
        out.append(kReplacement);
    }
    return out;
  }

  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char buffer[1024];
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t result = iconv(decoder, &in, &in_left, &dst, &dst_left);
    out.append(buffer, dst - buffer);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte with no character (EILSEQ, or EINVAL, which a single-byte set cannot really give).
      out.append(kReplacement);
      ++in;
      --in_left;
    }
  }
  return out;
}

namespace {

bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

void append_escape(std::string& out, char32_t code) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[code >> 4];
  out += kHex[code & 0xF];
}

// The code point of the UTF-8 sequence at the start of bytes, which is length long.
char32_t code_point(std::string_view bytes, std::size_t length) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (length == 1) return lead;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) code = code << 6 | (bytes[k] & 0x3F);
  return code;
}

}  // namespace

std::string escape_controls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // A byte that starts no sequence is shown as itself: the text is not this function's to mend.
    const std::size_t length = std::max<std::size_t>(utf8_sequence_length(utf8), 1);
    const char32_t code = code_point(utf8, length);
    if (is_control(code))
      append_escape(out, code);
    else
      out.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return out;
}

std::string shown_line(std::string_view line) {
  constexpr std::size_t kEscapeWidth = 4;
  // Windows-1250 has one byte per character and its controls are the C0 ones and DEL.
  std::size_t kept = 0;
  for (std::size_t width = 0; kept < line.size(); ++kept) {
    const auto byte = static_cast<unsigned char>(line[kept]);
    width += is_control(byte) && byte < 0x80 ? kEscapeWidth : 1;
    if (width > kShownLineLength) break;
  }
  std::string shown = escape_controls(cp1250_to_utf8(line.substr(0, kept)));
  if (kept < line.size()) shown += "…";
  return shown;
}

std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace hranovo
