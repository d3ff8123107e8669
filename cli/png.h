// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace hranovo::cli {

// A text chunk of a PNG: a Latin-1 keyword such as "Software" and its value.
struct PngText {
  const char* keyword;
  QString value;
};

// The bitmap as an 8-bit RGB PNG with texts before the pixels, each as a tEXt chunk, or as an
// iTXt chunk in UTF-8 when its value has a character beyond Latin-1. Empty when it cannot be
// encoded (memory runs out).
std::string encode_png(const Bitmap& map, const std::vector<PngText>& texts);

}  // namespace hranovo::cli
