// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a list file's load holds: no file that can be read, whatever its lines, makes the
// load hold much more than the largest list that loads needs. Every block from operator new is
// counted here, so this test runs alone in its program.

#include <malloc.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "platform/fileerror.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"

namespace {

std::size_t held = 0;       // bytes in blocks from operator new now
std::size_t most_held = 0;  // the most at any time since the test last set it

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  held += malloc_usable_size(block);
  if (held > most_held) most_held = held;
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  held -= malloc_usable_size(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace hranovo {
namespace {

std::string repeated(std::string_view line, std::size_t count) {
  std::string bytes;
  bytes.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) bytes += line;
  return bytes;
}

TEST(ListFileLoadMemory, NoFileMakesTheLoadHoldMuchMoreThanTheLargestList) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  // What the largest list that loads holds: the file's bytes and the list of its lines.
  const std::size_t largest = kMaxListFileBytes + kMaxListLines * sizeof(std::string);
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"the largest list", repeated("JN99JM\r\n", kMaxListLines), true},
      {"line feeds alone", std::string(kMaxListFileBytes, '\n'), false},
      {"carriage returns alone", std::string(kMaxListFileBytes, '\r'), false},
      {"empty lines, CR LF", repeated("\r\n", kMaxListFileBytes / 2), false},
      {"lines of one byte", repeated("J\n", kMaxListFileBytes / 2), false},
      // Fewer lines than the limit, each too long to be kept inside its string.
      {"lines of 16 bytes", repeated("JN99JMxxxxxxxxxx\n", kMaxListFileBytes / 17), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path, c.bytes);
    const std::size_t before = held;
    most_held = held;
    const Loaded loaded = loaddata2(path);
    EXPECT_LE(most_held - before, 2 * largest);
    if (c.loads) {
      EXPECT_TRUE(loaded.error.ok());
      EXPECT_EQ(loaded.list.size(), kMaxListLines);
    } else {
      EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, path, EFBIG).text());
      EXPECT_EQ(loaded.list, BorderList{"JN99JM"});
    }
  }
}

}  // namespace
}  // namespace hranovo
