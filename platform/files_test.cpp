#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  std::string path(const std::string& name) const { return scratch_.file(name); }

  static void write(const std::string& p, const std::string& bytes) { write_file(p, bytes); }
  static std::string read(const std::string& p) {
    std::string bytes;
    EXPECT_TRUE(read_whole_file(p, bytes).ok()) << p;
    return bytes;
  }
  std::size_t entries() const { return scratch_.names().size(); }

  ScratchDir scratch_;
};

TEST_F(FilesTest, ExistenceCountsRegularFilesOnly) {
  write(path("file"), "x");
  fs::create_directory(path("dir"));
  fs::create_symlink(path("file"), path("link"));
  EXPECT_TRUE(file_exists(path("file")));
  EXPECT_TRUE(file_exists(path("link")));
  EXPECT_FALSE(file_exists(path("dir")));
  EXPECT_FALSE(file_exists(path("missing")));
}

TEST_F(FilesTest, ReadsEveryByte) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  write(path("f"), bytes);
  EXPECT_EQ(read(path("f")), bytes);
}

TEST_F(FilesTest, ReadFailuresNameThePathAndTheReason) {
  fs::create_directory(path("dir"));
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {path("missing"), "No such file or directory"},
      {path("dir"), "Is a directory"},
  };
  for (const auto& c : cases) {
    std::string bytes = "stale";
    const Status status = read_whole_file(c.path, bytes);
    EXPECT_FALSE(status.ok()) << c.path;
    EXPECT_EQ(status.text(), "Cannot open file \"" + c.path + "\". " + c.reason);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesKeepingTheMode) {
  const std::string p = path("list");
  ASSERT_TRUE(write_file_atomically(p, "first").ok());
  EXPECT_EQ(read(p), "first");

  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  ASSERT_TRUE(write_file_atomically(p, std::string("sec\0ond", 7)).ok());
  EXPECT_EQ(read(p), std::string("sec\0ond", 7));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u) << "no temporary file left";
}

TEST_F(FilesTest, AtomicWriteCleansUpATemporaryFileLeftBehind) {
  const std::string p = path("list");
  write(temporary_file_for(p), "torn");
  ASSERT_TRUE(write_file_atomically(p, "whole").ok());
  EXPECT_EQ(read(p), "whole");
  EXPECT_FALSE(fs::exists(temporary_file_for(p)));
}

TEST_F(FilesTest, AtomicWriteThroughALinkReplacesTheFileItPointsTo) {
  fs::create_directory(path("real"));
  write(path("real/list"), "old");
  fs::create_symlink(path("real/list"), path("link"));
  ASSERT_TRUE(write_file_atomically(path("link"), "new").ok());
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(read(path("real/list")), "new");
  EXPECT_FALSE(fs::exists(temporary_file_for(path("real/list"))));
}

TEST_F(FilesTest, FailedWritesLeaveTheOldFileAndNoStrayFile) {
  write(path("plain"), "old");
  write(path("readonly"), "old");
  ASSERT_EQ(chmod(path("readonly").c_str(), 0444), 0);
  fs::create_directory(path("dir"));

  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      // A list file without an owner write bit is read-only, also for root.
      {path("readonly"), "Cannot create file \"" + path("readonly") + "\". Permission denied"},
      {path("dir"), "Cannot create file \"" + path("dir") + "\". Is a directory"},
      {path("plain") + "/list",
       "Cannot create file \"" + path("plain") + "/list\". Not a directory"},
  };
  for (const auto& c : cases) {
    const Status status = write_file_atomically(c.path, "new");
    EXPECT_FALSE(status.ok()) << c.path;
    EXPECT_EQ(status.text(), c.error);
  }
  EXPECT_EQ(read(path("plain")), "old");
  EXPECT_EQ(read(path("readonly")), "old");
  EXPECT_TRUE(fs::is_empty(path("dir")));
  EXPECT_EQ(entries(), 3u) << "no temporary file left";
}

}  // namespace
}  // namespace hranovo
