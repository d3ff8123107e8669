// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace hranovo {
namespace {

// Every size gets a whole usable block: small ones as they are, large ones on a large page's
// boundary; a size whose rounding up would overflow gets none instead of a small block.
TEST(AllocateLarge, GivesWholeBlocksAndRefusesSizesPastMemory) {
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, kLargePage / 2 - 1,
                                  kLargePage / 2, kLargePage + 1, std::size_t{4'430'000}}) {
    void* block = allocate_large(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    if (bytes >= kLargePage / 2) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u);
    }
    std::memset(block, 0xA5, bytes);
    std::free(block);
  }
  EXPECT_THROW(allocate_large(SIZE_MAX), std::bad_alloc);
  EXPECT_THROW(allocate_large(SIZE_MAX - kLargePage / 2), std::bad_alloc);
}

TEST(LargePageAllocator, HoldsAContainersElements) {
  std::vector<std::uint32_t, LargePageAllocator<std::uint32_t>> pixels(1'200'000, 0xFF000000u);
  pixels.back() = 7;
  const auto copy = pixels;
  EXPECT_EQ(copy.front(), 0xFF000000u);
  EXPECT_EQ(copy.back(), 7u);
}

}  // namespace
}  // namespace hranovo
