// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <algorithm>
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

// The characters of the bytes 0x80 to 0xFF in Windows-1250; U+FFFD for the five that it leaves
// undefined. Kept here rather than asked of the system, whose converters differ on those five.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

}  // namespace

std::string cp1250_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    // Every character of the table lies below U+10000: two or three UTF-8 bytes.
    const char16_t code = kCp1250High[byte - 0x80];
    if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
    } else {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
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
