// SPDX-License-Identifier: GPL-3.0-or-later
// List files that cannot be loaded although start-up found them: gone, unreadable, too large.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "grid/grid.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Runs the scope with the effective user nobody when the tests run as root, so that permission
// bits count; the saved user id brings root back.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : was_root_(::geteuid() == 0) {
    if (was_root_) ok_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  ~AsOrdinaryUser() {
    if (was_root_) {
      [[maybe_unused]] const int user = ::seteuid(0);
      [[maybe_unused]] const int group = ::setegid(0);
    }
  }
  bool ok() const { return ok_; }

 private:
  bool was_root_;
  bool ok_ = true;
};

// What stands at path, to tell that a load left it alone.
std::string what_stands_at(const std::string& path) {
  const fs::file_status status = fs::symlink_status(path);
  if (!fs::exists(status)) return "nothing";
  if (fs::is_symlink(status)) return "a link to " + fs::read_symlink(path).string();
  return "a file of " + std::to_string(fs::file_size(path)) + " bytes, mode " +
         std::to_string(static_cast<int>(status.permissions()));
}

TEST(ListFileThatCannotBeLoaded, RestoresTheStartAsksToEndAndLeavesTheFileAlone) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
    int reason;
  } cases[] = {
      {"removed after the existence test", [](const std::string&) {}, ENOENT},
      {"no read permission",
       [](const std::string& path) {
         write_file(path, "JN99JM\r\n");
         ASSERT_EQ(::chmod(path.c_str(), 0), 0);
       },
       EACCES},
      {"far too large",
       [](const std::string& path) {
         write_file(path, "JN99JM\r\n");
         fs::resize_file(path, 200'000'000);  // sparse: costs no disk
       },
       EFBIG},
      {"endless, growing as it is read",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, EFBIG},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string path = dir.file("zapiscl6.v6m");
    c.make(path);
    const std::string before = what_stands_at(path);

    Loaded loaded;
    {
      const AsOrdinaryUser user;
      ASSERT_TRUE(user.ok()) << std::strerror(errno);
      loaded = loaddata2(path);
    }
    EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, path, c.reason).text()) << c.name;
    EXPECT_EQ(loaded.list, BorderList{"JN99JM"}) << c.name;
    EXPECT_TRUE(loaded.messages.empty()) << c.name;
    EXPECT_FALSE(loaded.usable) << c.name << ": the unread file must not be replaced";
    EXPECT_EQ(what_stands_at(path), before) << c.name;
  }
}

TEST(ListFileThatCannotBeLoaded, APipeInItsPlaceDoesNotHangTheLoad) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);

  // No one writes to the pipe: it reads as an empty file, which cannot be used.
  const Loaded loaded = loaddata2(path);
  EXPECT_TRUE(loaded.error.ok());
  EXPECT_EQ(loaded.list, BorderList{"JN99JM"});
  EXPECT_FALSE(loaded.usable);
  EXPECT_EQ(loaded.messages.size(), 2u);
}

TEST(ListFileSizeLimit, TheLargestFileLoadsWholeAndOneByteMoreIsRefused) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  std::string bytes;
  bytes.reserve(kMaxListFileBytes + 1);
  while (bytes.size() + 16 <= kMaxListFileBytes) bytes += "JN99JM\r\nJN99JN\r\n";
  ASSERT_EQ(bytes.size(), kMaxListFileBytes);
  write_file(path, bytes);

  const Loaded whole = loaddata2(path);
  ASSERT_TRUE(whole.error.ok());
  EXPECT_EQ(whole.list.size(), kMaxListFileBytes / 8);
  EXPECT_EQ(whole.list.back(), "JN99JN");
  EXPECT_TRUE(whole.messages.empty());

  write_file(path, bytes + "J");
  const Loaded refused = loaddata2(path);
  EXPECT_EQ(refused.error.text(), file_error(FileAction::kOpen, path, EFBIG).text());
  EXPECT_EQ(refused.list, BorderList{"JN99JM"});
}

// Whatever loads can be saved, and what is saved loads at the next start; what could not be
// saved is refused already at the load, and a save that would pass the limits fails.
TEST(ListFileSizeLimit, WhatLoadsAndIsSavedLoadsAgain) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  const auto lines = [](std::size_t count, std::string_view line, std::string_view end) {
    std::string bytes;
    bytes.reserve(count * (line.size() + end.size()));
    for (std::size_t i = 0; i < count; ++i) (bytes += line) += end;
    return bytes;
  };
  // Lines of 14 characters: 16 bytes each as saved, so the byte limit is met before the line limit.
  const std::size_t long_lines = kMaxListFileBytes / 16;
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"the most lines, LF alone", lines(kMaxListLines, "JN99JM", "\n"), true},
      {"one line more, LF alone, though smaller than the byte limit",
       lines(kMaxListLines + 1, "JN99JM", "\n"), false},
      {"long lines filling the limit as saved", lines(long_lines, "JN99JMxxxxxxxx", "\n"), true},
      {"one long line more, 16 MiB only as saved", lines(long_lines + 1, "JN99JMxxxxxxxx", "\n"),
       false},
      {"empty lines beyond the line limit", "JN99JM\n" + std::string(kMaxListLines, '\n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.bytes.size(), kMaxListFileBytes);
    write_file(path, c.bytes);
    const Loaded loaded = loaddata2(path);
    if (!c.loads) {
      EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, path, EFBIG).text());
      EXPECT_FALSE(loaded.usable);
      continue;
    }
    ASSERT_TRUE(loaded.error.ok());
    ASSERT_TRUE(savedata(loaded.list, path).ok());
    const Loaded again = loaddata2(path);
    ASSERT_TRUE(again.error.ok());
    EXPECT_EQ(again.list, loaded.list);
  }
}

TEST(ListFileSizeLimit, ASaveBeyondTheLimitsFailsAndKeepsTheFile) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  BorderList list(kMaxListLines, std::string(kStartLocator));
  ASSERT_TRUE(savedata(list, path).ok());
  EXPECT_EQ(std::filesystem::file_size(path), kMaxListFileBytes);

  list.emplace_back(kStartLocator);  // the click past the limit
  EXPECT_EQ(savedata(list, path).text(), file_error(FileAction::kCreate, path, EFBIG).text());
  EXPECT_EQ(std::filesystem::file_size(path), kMaxListFileBytes);
  EXPECT_EQ(dir.names().size(), 1u);

  // One entry of the largest list grown past the byte limit alone.
  list.pop_back();
  list.back() += "x";
  EXPECT_FALSE(savedata(list, path).ok());
}

}  // namespace
}  // namespace hranovo
