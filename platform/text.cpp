#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace hranovo {

namespace {

// An LF, or a CR that is not the first half of a CR LF: the line ends that count_lines counts.
// REQUIRES: i + 1 < text.size()
std::uint8_t ends_line_before_last(std::string_view text, std::size_t i) {
  return (text[i] == '\n') | ((text[i] == '\r') & (text[i + 1] != '\n'));
}

}  // namespace

std::string_view text_before_nul(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

// Counted in blocks of a fixed length, which the compiler turns into vector instructions: this
// pass, made to allocate the lines at once, must cost little beside the split itself.
std::size_t count_lines(std::string_view text) {
  if (text.empty()) return 0;
  constexpr std::size_t kBlock = 64;
  std::size_t ends = 0;
  std::size_t i = 0;
  for (; i + kBlock < text.size(); i += kBlock) {
    std::uint8_t in_block = 0;
    for (std::size_t k = 0; k < kBlock; ++k) in_block += ends_line_before_last(text, i + k);
    ends += in_block;
  }
  for (; i + 1 < text.size(); ++i) ends += ends_line_before_last(text, i);
  // The last byte is a line end, or the end of a last line without one.
  return ends + 1;
}

std::vector<std::string> split_lines(std::string_view bytes) {
  const std::string_view text = text_before_nul(bytes);
  std::vector<std::string> lines;
  lines.reserve(count_lines(text));
  for_each_line(text, [&lines](std::string_view line) { lines.emplace_back(line); });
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
