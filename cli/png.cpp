// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/png.h"

#include <png.h>

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <new>

namespace hranovo::cli {

namespace {

struct Sink {
  std::string* bytes;
};

void append_to_sink(png_structp png, png_bytep data, png_size_t length) {
  bool appended = true;
  try {
    static_cast<Sink*>(png_get_io_ptr(png))
        ->bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");  // leaves by longjmp, outside the catch
}

void flush_sink(png_structp) {}

// libpng reports errors by longjmp back into this function, so it holds nothing that needs a
// destructor: everything it touches is made by its caller.
bool write_png(const Bitmap& map, png_text* texts, int text_count, Sink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, append_to_sink, flush_sink);
  png_set_IHDR(png, info, static_cast<png_uint_32>(map.width()),
               static_cast<png_uint_32>(map.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, texts, text_count);
  png_write_info(png, info);
  // A pixel 0xFFRRGGBB lies in memory as B, G, R, FF on a little-endian machine and as FF, R, G,
  // B on a big-endian one; the FF byte is dropped.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  for (int y = 0; y < map.height(); ++y)
    png_write_row(
        png, reinterpret_cast<png_const_bytep>(
                 map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width())));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png(const Bitmap& map, const std::vector<PngText>& texts) {
  std::vector<QByteArray> values;
  std::vector<png_text> chunks(texts.size());
  values.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const QString& value = texts[i].value;
    const bool latin1 =
        std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 256; });
    values.push_back(latin1 ? value.toLatin1() : value.toUtf8());
    png_text& chunk = chunks[i];
    chunk.compression = latin1 ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(texts[i].keyword);
    chunk.text = values.back().data();
    chunk.text_length = static_cast<png_size_t>(values.back().size());
  }
  std::string bytes;
  Sink sink{&bytes};
  if (!write_png(map, chunks.data(), static_cast<int>(chunks.size()), sink)) bytes.clear();
  return bytes;
}

}  // namespace hranovo::cli
