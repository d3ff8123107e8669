// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <new>

namespace hranovo {

// Large pages on Windows need the right to lock memory, which an ordinary user lacks: blocks
// are plain ones there.

void prefer_large_pages(void*, std::size_t) {}

void* allocate_large(std::size_t bytes) {
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

}  // namespace hranovo
