// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/fileerror.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory of its own, with the session and the built grid that
// fill_border_list needs. The field initialisers run in declaration order and build on one
// another: dir_ refers into scratch_, paths_ is made from dir_, and listfile_ from paths_.
// Reordering them would read a member before it is constructed.
class StartupFiles : public ::testing::Test {
 protected:
  // The fields are already built when this runs; it stops a test whose directory could not be
  // made.
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  static void write(const std::string& path, const std::string& bytes) { write_file(path, bytes); }
  static std::string contents(const std::string& path) { return file_contents(path); }

  ScratchDir scratch_;
  const std::string& dir_ = scratch_.path();
  FilePaths paths_ = file_paths_in(dir_);
  ListFileSession listfile_{paths_.listfilename};
  std::unique_ptr<Grid> cells_ = new_built_grid();

  Loaded fill() { return fill_border_list(paths_, *cells_, listfile_); }
};

TEST_F(StartupFiles, PathsAreBesideTheExecutable) {
  EXPECT_EQ(paths_.gridfilename, dir_ + "/mrizkalo.csx");
  EXPECT_EQ(paths_.listfilename, dir_ + "/zapiscl6.v6m");
  // A directory that already ends in a slash gets no second one.
  EXPECT_EQ(file_paths_in("/opt/hranovo/").listfilename, "/opt/hranovo/zapiscl6.v6m");
}

TEST_F(StartupFiles, NoFileWritesTheStartLocatorAlone) {
  const Loaded loaded = fill();
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\n");
  EXPECT_EQ(loaded.list, (BorderList{"JN99JM"}));
  // A save diverted to a conflict copy would leave its message here, so empty means the border
  // went to the list file itself.
  EXPECT_TRUE(loaded.messages.empty());
  EXPECT_TRUE(loaded.usable);
}

TEST_F(StartupFiles, ListFileIsLoadedAndAGridFileBesideItIsLeftAlone) {
  // The second entry is in lower case: the loaded list holds it upper-cased, while the file must
  // keep its bytes.
  write(paths_.listfilename, "JN99JM\r\njn99jn\r\n");
  // Eight bytes end inside the first grid record, so converting this file would fail with an error
  // instead of passing unnoticed.
  write(paths_.gridfilename, "not read");
  const Loaded loaded = fill();
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_EQ(loaded.list, (BorderList{"JN99JM", "JN99JN"}));
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\njn99jn\r\n") << "loading writes nothing";
  EXPECT_EQ(contents(paths_.gridfilename), "not read");
}

TEST_F(StartupFiles, ADirectoryAsTheGridFileDoesNotCount) {
  // Only a regular file is converted; with a directory here, start-up goes on as if there were no
  // grid file.
  fs::create_directory(paths_.gridfilename);
  ASSERT_TRUE(fill().error.ok());
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\n");
}

TEST_F(StartupFiles, ADirectoryAsTheListFileEndsWithoutWritingAnything) {
  for (const bool with_grid_file : {false, true}) {
    SCOPED_TRACE(with_grid_file ? "with a grid file" : "alone");
    // A new directory for each round, so that the count of names below covers this case alone: the
    // list directory, plus the grid file in the second round.
    ScratchDir dir;
    const FilePaths paths = file_paths_in(dir.path());
    fs::create_directory(paths.listfilename);
    if (with_grid_file) write(paths.gridfilename, "kept");
    ListFileSession listfile(paths.listfilename);
    const Loaded loaded = fill_border_list(paths, *cells_, listfile);
    EXPECT_EQ(loaded.error.text(),
              file_error(FileAction::kOpen, paths.listfilename, EISDIR).text());
    EXPECT_FALSE(loaded.usable);
    // Even a refused load carries the start locator, so usable, not an empty list, is what tells
    // the caller to stop.
    EXPECT_EQ(loaded.list, (BorderList{"JN99JM"}));
    EXPECT_TRUE(fs::is_empty(paths.listfilename));
    EXPECT_EQ(dir.names().size(), with_grid_file ? 2u : 1u) << "nothing written beside it";
  }
}

TEST_F(StartupFiles, APipeADeviceOrADanglingLinkCountsAsAListFileAndIsNeverWritten) {
  const std::string pipe = scratch_.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const std::string device = scratch_.file("null");  // a twin of /dev/null, ours to lose
  const bool have_device = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const struct {
    const char* what;
    std::string target;  // what the list file's name is made to be, or lead to
    bool link;
  } cases[] = {
      {"a pipe", pipe, false},
      {"a link to a pipe", pipe, true},
      {"a device", device, false},
      {"a dangling link", scratch_.file("gone"), true},
  };
  for (const auto& c : cases) {
    if (c.target == device && !have_device) continue;  // mknod needs root
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const FilePaths paths = file_paths_in(dir.path());
    // Only the link cases use target as a path. For the others it just selects the branch, and a
    // new pipe or device is made under the list file's own name.
    if (c.link) {
      fs::create_symlink(c.target, paths.listfilename);
    } else if (c.target == pipe) {
      ASSERT_EQ(::mkfifo(paths.listfilename.c_str(), 0666), 0);
    } else {
      ASSERT_EQ(::mknod(paths.listfilename.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    // symlink_status does not follow links, so a link replaced by a regular file would show as a
    // changed type below.
    const auto kind = fs::symlink_status(paths.listfilename).type();
    // A name that cannot be read gives an error, one that reads as faulty gives messages;
    // either way the list is not usable.
    ListFileSession listfile(paths.listfilename);
    const Loaded loaded = fill_border_list(paths, *cells_, listfile);
    EXPECT_FALSE(loaded.usable);
    EXPECT_EQ(loaded.list, (BorderList{"JN99JM"}));
    EXPECT_EQ(fs::symlink_status(paths.listfilename).type(), kind);
    EXPECT_EQ(dir.names().size(), 1u) << "nothing written beside it";
  }
}

TEST_F(StartupFiles, FaultyListFileAsksToEndWithoutWriting) {
  // This file can be read, so error stays ok and the fault shows only in messages and usable; a
  // caller has to check both.
  write(paths_.listfilename, "JN99KM\r\n");
  const Loaded loaded = fill();
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_EQ(loaded.messages.size(), 3u);
  EXPECT_FALSE(loaded.usable);
  EXPECT_EQ(contents(paths_.listfilename), "JN99KM\r\n");
}

}  // namespace
}  // namespace hranovo
