// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <cstdio>

namespace hranovo {

// Hands the bytes unchanged to the C runtime's stdout or stderr; attaching has nothing to do and
// reports success.
void write_standard(StandardStream stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream == StandardStream::kOutput ? stdout : stderr);
}

bool attach_standard_streams() { return true; }

}  // namespace hranovo
