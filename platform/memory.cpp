// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace hranovo {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;

}  // namespace

void prefer_large_pages(void* data, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The whole pages inside the block; the system uses large pages where one fits among them.
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (begin + bytes) & ~(kPage - 1);
  if (end < first + kLargePage) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void* allocate_large(std::size_t bytes) {
  // Below half a large page the rounding would cost more memory than the faults save.
  if (bytes < kLargePage / 2) {
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    throw std::bad_alloc();
  }
  if (bytes > SIZE_MAX - kLargePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
  void* block = std::aligned_alloc(kLargePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  prefer_large_pages(block, rounded);
  return block;
}

}  // namespace hranovo
