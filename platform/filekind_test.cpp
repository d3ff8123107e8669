// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filekind.h"
#include "platform/fileerror.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

TEST(FileKindTest, NamesWhatStandsAtAPathWithLinksFollowed) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  write_file(scratch.file("file"), "x");
  fs::create_directory(scratch.file("dir"));
  ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
  fs::create_symlink(scratch.file("file"), scratch.file("to-file"));
  fs::create_symlink(scratch.file("dir"), scratch.file("to-dir"));
  fs::create_symlink(scratch.file("none"), scratch.file("dangling"));

  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"none", FileKind::kMissing},          {"file", FileKind::kRegularFile},
      {"to-file", FileKind::kRegularFile},   {"dir", FileKind::kDirectory},
      {"to-dir", FileKind::kDirectory},      {"fifo", FileKind::kOther},
      {"dangling", FileKind::kDanglingLink},
  };
  for (const auto& c : cases) EXPECT_EQ(file_kind(scratch.file(c.name)), c.kind) << c.name;

  EXPECT_TRUE(same_file(scratch.file("file"), scratch.file("to-file")));
  EXPECT_FALSE(same_file(scratch.file("file"), scratch.file("dir")));
  EXPECT_FALSE(same_file(scratch.file("none"), scratch.file("none")));
}

TEST(FileKindTest, DirectWriteGoesIntoAPipeAndCreatesNothing) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string fifo = scratch.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  const Status written = write_file_directly(fifo, std::string(100000, 'b'));
  reader.join();
  EXPECT_TRUE(written.ok()) << written.text();
  EXPECT_EQ(received, std::string(100000, 'b'));

  const Status missing = write_file_directly(scratch.file("none"), "x");
  EXPECT_EQ(missing.text(), file_error(FileAction::kCreate, scratch.file("none"), ENOENT).text());
  EXPECT_EQ(file_kind(scratch.file("none")), FileKind::kMissing);
}

}  // namespace
}  // namespace hranovo
