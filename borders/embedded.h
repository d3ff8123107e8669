// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace hranovo {

// The bytes of data/borders.txt as the build found them.
std::string_view embedded_borders_file();

}  // namespace hranovo
