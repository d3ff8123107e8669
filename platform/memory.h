// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>

namespace hranovo {

// Large pages, where the system offers them, let a block of megabytes written into for the first
// time cost a few page faults in place of thousands: the map's pictures and a long list's load
// are such blocks, made at every start.

// Asks the system to back a block not yet written to with large pages. Only a hint; a block too
// small to hold a large page is left alone.
void prefer_large_pages(void* data, std::size_t bytes);

// A block of at least bytes, for prefer_large_pages placed so that large pages cover all of it;
// freed with std::free. Throws std::bad_alloc when there is no memory.
void* allocate_large(std::size_t bytes);

// The allocator of containers that hold such blocks.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  explicit LargePageAllocator(const LargePageAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocate_large(n * sizeof(T))); }
  void deallocate(T* block, std::size_t) { std::free(block); }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) = default;
};

}  // namespace hranovo
