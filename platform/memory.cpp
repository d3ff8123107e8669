// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace hranovo {

void prefer_large_pages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The whole pages inside the block; the system uses large pages where one fits among them.
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (begin + bytes) & ~(kPage - 1);
  if (end < first + kLargePage) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace hranovo
