// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that are killed or fail: the list file on disk is always one whole version.

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "grid/grid.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

using Names = std::set<std::string>;

// Versions of a growing border: version n holds the first n locators of one fixed chain, the
// start locator first. Every version's file differs from every other's, so the file on disk
// tells which version it is, or that it is none.
class Versions {
 public:
  Versions() {
    chain_.emplace_back(kStartLocator);
    for (const TCell& cell : built_grid().storage()) chain_.push_back(cell.loc.str());
  }

  std::size_t newest() const { return chain_.size(); }
  const std::string& last_of(std::size_t n) const { return chain_[n - 1]; }

  // REQUIRES: 1 <= n <= newest()
  BorderList list(std::size_t n) const {
    return BorderList(chain_.begin(), chain_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // The version whose whole file bytes are, or 0.
  std::size_t version_of(const std::string& bytes) const {
    const std::size_t n = bytes.size() / 8;
    if (bytes.size() % 8 != 0 || n == 0 || n > newest()) return 0;
    return format_list(list(n)) == bytes ? n : 0;
  }

 private:
  std::vector<std::string> chain_;
};

std::string describe(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes ending in " +
         testing::PrintToString(
             bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 16)));
}

// In a child process: saves version first, first + 1, … to path, reporting each version on
// progress once its save has returned. Runs until it is killed.
[[noreturn]] void save_growing_versions(const Versions& versions, std::size_t first,
                                        const std::string& path, int progress) {
  BorderList list = versions.list(first);
  for (std::size_t version = first;; ++version) {
    if (!savedata(list, path).ok()) _exit(1);
    if (::write(progress, &version, sizeof version) != sizeof version) _exit(2);
    if (version == versions.newest()) {
      for (;;) pause();
    }
    list.push_back(versions.last_of(version + 1));
  }
}

TEST(KilledSave, LeavesTheLastOrTheNextVersionWholeAndNoLitterForTheNextSave) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  const std::string temporary = std::filesystem::path(temporary_file_prefix(path)).filename();
  // The list file alone, or with the one temporary file of the save that was killed.
  const auto whole_or_one_leftover = [&](const Names& names) {
    if (names == Names{"zapiscl6.v6m"}) return true;
    return names.size() == 2 && names.contains("zapiscl6.v6m") &&
           std::prev(names.end())->starts_with(temporary);
  };
  const Versions versions;
  ASSERT_TRUE(savedata(versions.list(1), path).ok());

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // A save takes about a millisecond on a disk, so kills land before, inside and between saves.
  std::uniform_int_distribution<int> delay_us(0, 3000);

  std::size_t on_disk = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int kill = 0; kill < 200 && std::chrono::steady_clock::now() < deadline; ++kill) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      ::close(progress[0]);
      save_growing_versions(versions, on_disk + 1, path, progress[1]);
    }
    ::close(progress[1]);
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the saving child ended by itself, code " << WEXITSTATUS(status);

    std::size_t completed = on_disk;
    for (std::size_t version; ::read(progress[0], &version, sizeof version) == sizeof version;)
      completed = version;
    ::close(progress[0]);

    // The rename is the save's last step, so a save killed after it has not reported yet.
    const std::string bytes = file_contents(path);
    const std::size_t found = versions.version_of(bytes);
    ASSERT_TRUE(found == completed || found == completed + 1)
        << "after kill " << kill << " the file holds version " << found << " (" << describe(bytes)
        << "), the last save that returned wrote version " << completed;
    on_disk = found;
    const Names names = dir.names();
    ASSERT_TRUE(whole_or_one_leftover(names)) << testing::PrintToString(names);
  }

  ASSERT_TRUE(savedata(versions.list(on_disk + 1), path).ok());
  EXPECT_EQ(versions.version_of(file_contents(path)), on_disk + 1);
  EXPECT_EQ(dir.names(), Names{"zapiscl6.v6m"}) << "the next save clears a killed save's file";
}

// What kind of thing stands at path, links not followed.
std::string kind_at(const std::string& path) {
  switch (std::filesystem::symlink_status(path).type()) {
    case std::filesystem::file_type::regular:
      return "a file";
    case std::filesystem::file_type::symlink:
      return "a link";
    case std::filesystem::file_type::fifo:
      return "a pipe";
    case std::filesystem::file_type::character:
      return "a device";
    default:
      return "something else";
  }
}

TEST(SaveOverSomethingElse, PipesAndDevicesAreLeftAloneAlsoThroughALink) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string pipe = dir.file("pipe");
  const std::string device = dir.file("null");  // a twin of /dev/null, ours to lose
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0) << std::strerror(errno);
  const bool have_device = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

  const struct {
    const char* name;
    std::string path;
    std::string target;
  } cases[] = {
      {"a pipe", pipe, pipe},
      {"a link to a pipe", dir.file("to-pipe"), pipe},
      {"a link to a device", dir.file("to-device"), device},
  };
  for (const auto& c : cases) {
    if (c.target == device && !have_device) continue;  // mknod needs root
    if (c.path != c.target) fs::create_symlink(c.target, c.path);
    const auto path_kind = kind_at(c.path);
    const auto target_kind = kind_at(c.target);
    const Names names = dir.names();

    EXPECT_EQ(savedata({"JN99JM"}, c.path).text(),
              file_error(FileAction::kCreate, c.path, EINVAL).text())
        << c.name;
    EXPECT_EQ(kind_at(c.path), path_kind) << c.name;
    EXPECT_EQ(kind_at(c.target), target_kind) << c.name;
    EXPECT_EQ(dir.names(), names) << c.name << ": no temporary file left";
  }
}

// A small filesystem mounted for this process alone, in a mount namespace of its own; the mount
// goes when the test ends, and with the process at the latest.
class SmallFilesystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    mount_point_ = dir_.file("mnt");
    ASSERT_TRUE(std::filesystem::create_directory(mount_point_));
    if (::unshare(CLONE_NEWNS) != 0)
      GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "cannot keep mounts to this process: " << std::strerror(errno);
    if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small filesystem: " << std::strerror(errno);
    mounted_ = true;
    path_ = mount_point_ + "/zapiscl6.v6m";
  }
  void TearDown() override {
    if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
  }

  Names names() const {
    Names found;
    for (const auto& entry : std::filesystem::directory_iterator(mount_point_))
      found.insert(entry.path().filename().string());
    return found;
  }

  // A list whose file is larger than the whole filesystem.
  static BorderList list_larger_than_the_filesystem() {
    return BorderList(10000, std::string(kStartLocator));
  }

  ScratchDir dir_;
  std::string mount_point_;
  std::string path_;
  bool mounted_ = false;
};

TEST_F(SmallFilesystemTest, SaveOnAFullDiskKeepsTheOldFileAndFreesTheSpace) {
  ASSERT_TRUE(savedata({"JN99JM", "JN99JN"}, path_).ok());
  const BorderList list = list_larger_than_the_filesystem();
  EXPECT_EQ(savedata(list, path_).text(), "Stream write error");
  EXPECT_EQ(file_contents(path_), "JN99JM\r\nJN99JN\r\n");
  EXPECT_EQ(names(), Names{"zapiscl6.v6m"});
  EXPECT_EQ(list.size(), 10000u);

  // The failed save gave its space back: a save that fits still succeeds.
  ASSERT_TRUE(savedata({"JN99JM", "JN99JN", "JN99JO"}, path_).ok());
  EXPECT_EQ(file_contents(path_), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
}

TEST_F(SmallFilesystemTest, SaveOnAWriteProtectedMediumKeepsTheOldFile) {
  ASSERT_TRUE(savedata({"JN99JM"}, path_).ok());
  ASSERT_EQ(::mount(nullptr, mount_point_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  EXPECT_EQ(savedata({"JN99JM", "JN99JN"}, path_).text(),
            file_error(FileAction::kCreate, path_, EROFS).text());
  EXPECT_EQ(file_contents(path_), "JN99JM\r\n");
  EXPECT_EQ(names(), Names{"zapiscl6.v6m"});
}

// Lowers the largest file this process may write, as a quota would, for one scope. Writes past it
// fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lower{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST(ShortWrite, IsAStreamWriteErrorAndKeepsTheOldFile) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  ASSERT_TRUE(savedata({"JN99JM", "JN99JN"}, path).ok());
  Status status = Status::Ok();
  {
    const FileSizeLimit limit(1000);
    status = savedata(BorderList(500, std::string(kStartLocator)), path);
  }
  EXPECT_EQ(status.text(), "Stream write error");
  EXPECT_EQ(file_contents(path), "JN99JM\r\nJN99JN\r\n");
  EXPECT_EQ(dir.names(), Names{"zapiscl6.v6m"});
}

}  // namespace
}  // namespace hranovo
