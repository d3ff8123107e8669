// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"
#include "platform/fileerror.h"
#include "platform/places.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Checks make_private_folder against real folders in a scratch directory, and data_directory and
// state_directory against chosen environment variables. The folder tests read modes and file
// contents back from the file system and compare error texts. The environment tests change
// variables of the whole process through ScopedVariable, which puts the old values back as its
// scope ends, so that one case does not leak into the next.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(FoldersTest, MakesEveryMissingFolderPrivate) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  // The doubled and the trailing slash must make no step of their own: three folders come of this,
  // a, a/b and a/b/c.
  const std::string deep = scratch.file("a/b//c/");
  ASSERT_TRUE(make_private_folder(deep).ok());
  for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(mode_of(scratch.file(made)), 0700u);
  // Made again: nothing to do, and a folder that was there keeps its own mode.
  fs::permissions(scratch.file("a/b"), fs::perms(0755));
  ASSERT_TRUE(make_private_folder(scratch.file("a/b/c")).ok());
  EXPECT_EQ(mode_of(scratch.file("a/b")), 0755u);
}

TEST(FoldersTest, AFileInTheWayIsReported) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  write_file(scratch.file("file"), "x");
  // The file is met once as the last step and once as a folder on the way; both times the error
  // names the whole path asked for, not the step that failed.
  for (const std::string& path : {scratch.file("file"), scratch.file("file/below")}) {
    const Status status = make_private_folder(path);
    ASSERT_FALSE(status.ok()) << path;
    EXPECT_EQ(status.text(), file_error(FileAction::kCreateFolder, path, ENOTDIR).text());
  }
  EXPECT_EQ(file_contents(scratch.file("file")), "x");
}

// Sets an environment variable, or unsets it for nullptr, for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied, since setenv or unsetenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    // Without a value in old_ the variable was unset before, which differs from being set to an
    // empty text.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(FoldersTest, DataAndStateFoldersFollowXdgAndHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* data;   // expected data_directory()
    const char* state;  // expected state_directory()
  };
  const Case cases[] = {
      {"/x", "/home/u", "/x/hranovo", "/x/hranovo"},
      {nullptr, "/home/u", "/home/u/.local/share/hranovo", "/home/u/.local/state/hranovo"},
      {"", "/home/u", "/home/u/.local/share/hranovo", "/home/u/.local/state/hranovo"},
      {"relative", "/home/u", "/home/u/.local/share/hranovo", "/home/u/.local/state/hranovo"},
  };
  for (const Case& c : cases) {
    const ScopedVariable data_home("XDG_DATA_HOME", c.xdg);
    const ScopedVariable state_home("XDG_STATE_HOME", c.xdg);
    const ScopedVariable home("HOME", c.home);
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + c.home);
    EXPECT_EQ(data_directory(), c.data);
    EXPECT_EQ(state_directory(), c.state);
  }
}

TEST(FoldersTest, WithoutAnAbsoluteHomeTheUserDatabaseNamesTheHomeFolder) {
  const ScopedVariable data_home("XDG_DATA_HOME", nullptr);
  // The cast gives both elements one type; a bare nullptr beside a literal would leave the list's
  // type undeduced.
  for (const char* value : {static_cast<const char*>(nullptr), "relative"}) {
    const ScopedVariable home("HOME", value);
    const std::string folder = data_directory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(folder.ends_with("/.local/share/hranovo")) << folder;
  }
}

}  // namespace
}  // namespace hranovo
