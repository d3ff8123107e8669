// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filekind.h"
#include "platform/fileerror.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Checks file_kind, same_file and write_file_directly on real files, links and pipes in a scratch
// folder. The pipe tests depend on when each end is opened: one needs a thread that reads while
// the write runs, the other a reader that is open beforehand. Expected errors are built with
// file_error, so action, path and reason are compared in one text.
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
  // The same path twice, yet false: stat finds nothing there, so there is no file to be the same.
  EXPECT_FALSE(same_file(scratch.file("none"), scratch.file("none")));
}

TEST(FileKindTest, DirectWriteGoesIntoAPipeAndCreatesNothing) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string fifo = scratch.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing waits until a reader opens it, so the reader needs its own thread.
  // It reads to the end, which comes when write_file_directly closes its descriptor.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  // More than the 65536 bytes a Linux pipe holds by default, so the write cannot finish before the
  // reader has taken some.
  const Status written = write_file_directly(fifo, std::string(100000, 'b'));
  // Joined before received is looked at, since the thread fills it.
  reader.join();
  EXPECT_TRUE(written.ok()) << written.text();
  EXPECT_EQ(received, std::string(100000, 'b'));

  const Status missing = write_file_directly(scratch.file("none"), "x");
  // ENOENT shows that the open did not create the file; the next check shows that nothing was left
  // behind.
  EXPECT_EQ(missing.text(), file_error(FileAction::kCreate, scratch.file("none"), ENOENT).text());
  EXPECT_EQ(file_kind(scratch.file("none")), FileKind::kMissing);
}

TEST(FileKindTest, TheAdministratorWritesThroughNoLinkOfAnotherUserOnTheWay) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr)
    GTEST_SKIP() << "needs root and the user nobody to make a link of another user";
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  fs::create_directory(scratch.file("pipes"));
  const std::string fifo = scratch.file("pipes/fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that is there already, so that no write waits for one.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink(scratch.file("pipes"), scratch.file("link"));
  // lchown changes the link itself; chown would follow it and give away the folder instead.
  ASSERT_EQ(::lchown(scratch.file("link").c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  const std::string way = scratch.file("link/fifo");
  EXPECT_EQ(write_file_directly(way, "x").text(),
            file_error(FileAction::kCreate, way, EACCES).text());
  char got = 0;
  // With no writer and nothing in the pipe, read gives 0 at once; a byte that had slipped through
  // would give 1.
  EXPECT_EQ(::read(reader, &got, 1), 0) << "written through the link";
  ::close(reader);
}

}  // namespace
}  // namespace hranovo
