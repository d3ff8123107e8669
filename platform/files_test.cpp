// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Checks reading and atomic replacement on real files, through what lands on disk as well as the
// returned status. Tests on the fixture work in its scratch directory; path text and stream limits
// are tested without it. A typical test sets up files, calls one function, then reads the content
// back and counts the directory's entries. The count matters because saves put temporary files
// beside their target, so a leftover shows up as one entry too many.
class FilesTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
  // directory.
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  std::string path(const std::string& name) const { return scratch_.file(name); }

  static void write(const std::string& p, const std::string& bytes) { write_file(p, bytes); }
  // A failed read is recorded but does not stop the test. The caller then gets an empty string, so
  // a comparison after it may fail as well.
  static std::string read(const std::string& p) {
    std::string bytes;
    EXPECT_TRUE(read_whole_file(p, bytes).ok()) << p;
    return bytes;
  }
  std::size_t entries() const { return scratch_.names().size(); }

  ScratchDir scratch_;
};

TEST(PathText, UTF8StaysAndOtherBytesReadAsWindows1250) {
  // One malformed sequence switches to Windows-1250, where each byte is a character. In the last
  // row ED, A0 and 80 become í, a no-break space (C2 A0 in UTF-8) and €.
  const struct {
    std::string path, shown;
  } cases[] = {
      {"/home/ji\xc5\x99\xc3\xad/hranice", "/home/jiří/hranice"},  // UTF-8
      {"/opt/hranice \xe8\xe1st", "/opt/hranice část"},            // Windows-1250
      {"/a/\xc5", "/a/Ĺ"},                                         // a UTF-8 lead cut short
      {"/a/\xed\xa0\x80", "/a/í\xc2\xa0€"},                        // a surrogate is no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(path_text(c.path), c.shown) << c.path;
}

TEST_F(FilesTest, ReadsEveryByte) {
  std::string bytes;
  // As 7 is odd, i * 7 runs through all 256 byte values before it repeats, NUL and line ends
  // included. The length exceeds the 65536-byte buffer of the Windows reader, so there several
  // reads have to be joined.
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
    // Starts non-empty so that the check below proves that a failed read clears it.
    std::string bytes = "stale";
    const Status status = read_whole_file(c.path, bytes);
    EXPECT_FALSE(status.ok()) << c.path;
    EXPECT_EQ(status.text(), "Cannot open file \"" + c.path + "\". " + c.reason);
    EXPECT_TRUE(bytes.empty());
  }
}

// Every reader of a stream stops one byte past its limit: an endless input costs no more.
TEST(StreamReads, StopOneBytePastTheLimitAndReadAPipeWhole) {
  constexpr std::size_t kLimit = 1000;
  const struct {
    const char* name;
    std::function<Status(const std::string& pipe, std::string& bytes, std::size_t limit)> read;
    const char* too_large;  // the error past the limit, "@" for the pipe's path
  } readers[] = {
      {"read_whole_file",
       [](const std::string& pipe, std::string& bytes, std::size_t limit) {
         // A default argument is not part of a function's type, so the four-parameter function
         // needs this wrapper. read_named_input has exactly three parameters and goes into the
         // table directly.
         return read_whole_file(pipe, bytes, limit);
       },
       "Cannot open file \"@\". File too large"},
      {"read_named_input", read_named_input, "Cannot open file \"@\". File too large"},
      {"read_standard_input",
       [](const std::string& pipe, std::string& bytes, std::size_t limit) {
         // Standard input belongs to the whole test process, so it is kept here and put back
         // before the status is returned.
         const int saved = ::dup(STDIN_FILENO);
         const int in = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
         ::dup2(in, STDIN_FILENO);
         ::close(in);
         const Status status = read_standard_input(bytes, limit);
         ::dup2(saved, STDIN_FILENO);
         ::close(saved);
         return status;
       },
       "Cannot read standard input. File too large"},
  };
  for (const auto& reader : readers) {
    // Exactly the limit must still succeed; the second size is what must fail.
    for (const std::size_t written : {kLimit, kLimit + 10}) {
      int ends[2];
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      // Even 1010 bytes fit into a pipe's buffer, so this write ends though nobody reads yet. The
      // write end is closed before the reader starts, as a reader at exactly the limit would
      // otherwise wait for more instead of seeing the end.
      ASSERT_EQ(::write(ends[1], std::string(written, 'x').data(), written),
                static_cast<ssize_t>(written));
      ::close(ends[1]);
      // Gives the unnamed pipe a path. Opening it leads to the same pipe, so bytes that the reader
      // does not take can still be read from ends[0].
      const std::string pipe = "/proc/self/fd/" + std::to_string(ends[0]);
      std::string bytes;
      const Status status = reader.read(pipe, bytes, kLimit);
      char rest[64];
      const ssize_t left = ::read(ends[0], rest, sizeof rest);
      ::close(ends[0]);
      if (written == kLimit) {
        EXPECT_TRUE(status.ok()) << reader.name << ": " << status.text();
        EXPECT_EQ(bytes, std::string(kLimit, 'x')) << reader.name;
      } else {
        std::string error = reader.too_large;
        // The standard input message has no "@" and stays as it is.
        if (const auto at = error.find('@'); at != std::string::npos) error.replace(at, 1, pipe);
        EXPECT_EQ(status.text(), error) << reader.name;
        EXPECT_TRUE(bytes.empty()) << reader.name;
        // Of 1010 bytes the reader may take 1001, which leaves 9. A smaller rest means that it
        // read on after it knew the input was too large.
        EXPECT_EQ(left, 9) << reader.name << " read more than one byte past the limit";
      }
    }
  }
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesKeepingTheMode) {
  const std::string p = path("list");
  ASSERT_TRUE(write_file_atomically(p, "first").ok());
  EXPECT_EQ(read(p), "first");

  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  // The explicit length keeps the NUL and what follows it; without it the string would end after
  // "sec".
  ASSERT_TRUE(write_file_atomically(p, std::string("sec\0ond", 7)).ok());
  EXPECT_EQ(read(p), std::string("sec\0ond", 7));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
  // sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u) << "no temporary file left";
}

TEST_F(FilesTest, AtomicWriteRemovesKilledSavesFilesButNoRunningSavesNorOthers) {
  const std::string p = path("list");
  const std::string killed = temporary_file_prefix(p) + "Ab3dE9";
  const std::string former = p + ".tmp";  // the fixed name of earlier versions
  // Its name has the same form as the killed save's, so only the lock can tell the two apart.
  const std::string running = temporary_file_prefix(p) + "Zz0000";
  const std::string unrelated = p + ".backup";
  for (const std::string& name : {killed, former, running, unrelated}) write(name, "torn");
  // A save still at work holds its temporary file locked.
  const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file, not to the process, so the save's own open of this file
  // conflicts with it as if another process held it. It must stay open until the save returns,
  // since closing it gives up the lock.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(write_file_atomically(p, "whole").ok());
  ::close(held);
  EXPECT_EQ(read(p), "whole");
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(former));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(FilesTest, AtomicWriteIsNotBlockedByWhatStandsAtATemporaryName) {
  // As another user might leave in a shared folder: the names are new for every save.
  const std::string p = path("list");
  fs::create_directory(p + ".tmp");
  // This name fits the pattern of a killed save's file, yet it is a folder, which the clean-up
  // must pass over without failing the save.
  fs::create_directory(temporary_file_prefix(p) + "AAAAAA");
  ASSERT_TRUE(write_file_atomically(p, "one").ok());
  ASSERT_TRUE(write_file_atomically(p, "two").ok());
  EXPECT_EQ(read(p), "two");
  // The list and the two folders.
  EXPECT_EQ(entries(), 3u);
}

TEST_F(FilesTest, ConditionalReplaceWritesOnlyOverTheFileAsLastSeen) {
  using Outcome = WriteResult::Outcome;
  const std::string p = path("list");
  // An empty snapshot has exists false, meaning that no file is expected.
  WriteResult result = replace_file_if_unchanged(p, "first", {});
  ASSERT_EQ(result.outcome, Outcome::kWritten) << result.error.text();
  // The returned identity must match a fresh look at the file, because the next call passes it on
  // as the expected one.
  EXPECT_EQ(result.written, identity_of(p));

  result = replace_file_if_unchanged(p, "second", {result.written, "first"});
  ASSERT_EQ(result.outcome, Outcome::kWritten) << result.error.text();
  EXPECT_EQ(read(p), "second");

  // Changed in place by someone else: same file, other size and time.
  const FileSnapshot before{result.written, "second"};
  // The size goes from 6 to 14 bytes, so the identity differs even if the clock is too coarse to
  // give a new time.
  write(p, "someone else's");
  EXPECT_EQ(replace_file_if_unchanged(p, "third", before).outcome, Outcome::kChanged);
  EXPECT_EQ(read(p), "someone else's");
  EXPECT_EQ(entries(), 1u) << "no temporary file left";

  // Nothing there was expected, and a file came.
  EXPECT_EQ(replace_file_if_unchanged(p, "fourth", {}).outcome, Outcome::kChanged);
  EXPECT_EQ(read(p), "someone else's");

  // Removed meanwhile: written anew, nobody's content is lost.
  ASSERT_TRUE(fs::remove(p));
  EXPECT_EQ(replace_file_if_unchanged(p, "fifth", before).outcome, Outcome::kWritten);
  EXPECT_EQ(read(p), "fifth");
}

TEST_F(FilesTest, AtomicWriteThroughALinkReplacesTheFileItPointsTo) {
  fs::create_directory(path("real"));
  write(path("real/list"), "old");
  fs::create_symlink(path("real/list"), path("link"));
  ASSERT_TRUE(write_file_atomically(path("link"), "new").ok());
  // A rename onto the link's own name would have put a regular file here and left the real one
  // old.
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(read(path("real/list")), "new");
  // Looks in the real file's folder, where a leftover temporary file would make the count two.
  EXPECT_EQ(std::distance(fs::directory_iterator(path("real")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedWritesLeaveTheOldFileAndNoStrayFile) {
  write(path("plain"), "old");
  write(path("readonly"), "old");
  ASSERT_EQ(chmod(path("readonly").c_str(), 0444), 0);
  fs::create_directory(path("dir"));

  // The expected texts come from file_error with the errno value, so the test fixes the path and
  // the reason but not the wording.
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      // A list file without an owner write bit is read-only, also for root.
      {path("readonly"), file_error(FileAction::kCreate, path("readonly"), EACCES).text()},
      {path("dir"), file_error(FileAction::kCreate, path("dir"), EISDIR).text()},
      {path("plain") + "/list",
       file_error(FileAction::kCreate, path("plain") + "/list", ENOTDIR).text()},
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

// The files of one output are replaced as a set: all of them, or, when one of them is refused,
// none, with no temporary file left; the old side files named stale go with a replacement.
TEST_F(FilesTest, FilesOfOneOutputAreReplacedAsASet) {
  write(path("a.shp"), "old shp");
  write(path("a.shx"), "old shx");
  write(path("a.qix"), "old index");
  // The set mixes two files to replace with one to create, and a.sbn does not exist, so a missing
  // stale file must not count as a failure.
  ASSERT_TRUE(
      write_files_atomically(
          {{path("a.shp"), "new shp"}, {path("a.shx"), "new shx"}, {path("a.dbf"), "new dbf"}},
          {path("a.qix"), path("a.sbn")})
          .ok());
  EXPECT_EQ(read(path("a.shp")), "new shp");
  EXPECT_EQ(read(path("a.shx")), "new shx");
  EXPECT_EQ(read(path("a.dbf")), "new dbf");
  EXPECT_FALSE(fs::exists(path("a.qix")));
  EXPECT_EQ(entries(), 3u);

  // Any one refused, first or last, changes none of them, and no stale file goes.
  write(path("a.qix"), "old index");
  // Two kinds of refusal: a folder at the target's name, and below a file without write
  // permission.
  fs::create_directory(path("a.prj"));
  write(path("a.cpg"), "old cpg");
  ASSERT_EQ(chmod(path("a.cpg").c_str(), 0444), 0);
  for (const std::string& refused : {path("a.prj"), path("a.cpg")}) {
    // With the refused file last, the others come before it in the set, so this order shows that
    // none takes its name until all have been accepted.
    for (const bool first : {true, false}) {
      std::vector<NewContent> files{{path("a.shp"), "newer shp"}, {path("a.shx"), "newer shx"}};
      files.insert(first ? files.begin() : files.end(), NewContent{refused, "new"});
      const Status status = write_files_atomically(files, {path("a.qix")});
      EXPECT_FALSE(status.ok()) << refused;
      EXPECT_EQ(read(path("a.shp")), "new shp") << refused;
      EXPECT_EQ(read(path("a.shx")), "new shx") << refused;
      EXPECT_TRUE(fs::exists(path("a.qix")));
      // The three files of the first set, the index, the a.prj folder and a.cpg.
      EXPECT_EQ(entries(), 6u) << "no temporary file left";
    }
  }
}

}  // namespace
}  // namespace hranovo
