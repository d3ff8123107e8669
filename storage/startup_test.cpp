#include "storage/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

class StartupFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  static void write(const std::string& path, const std::string& bytes) { write_file(path, bytes); }
  static std::string contents(const std::string& path) { return file_contents(path); }

  ScratchDir scratch_;
  const std::string& dir_ = scratch_.path();
  FilePaths paths_ = file_paths_in(dir_);
  std::unique_ptr<Grid> cells_ = new_built_grid();
  BorderList list_{std::string(kStartLocator)};
  CollectingSink sink_;
};

TEST_F(StartupFiles, PathsAreBesideTheExecutable) {
  EXPECT_EQ(paths_.gridfilename, dir_ + "/mrizkalo.csx");
  EXPECT_EQ(paths_.listfilename, dir_ + "/zapiscl6.v6m");
  EXPECT_EQ(file_paths_in("/opt/hranovo/").listfilename, "/opt/hranovo/zapiscl6.v6m");
}

TEST_F(StartupFiles, NoFileWritesTheStartAndLoadsItBack) {
  ASSERT_TRUE(fill_border_list(paths_, list_, *cells_, sink_).ok());
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\n");
  EXPECT_EQ(list_, (BorderList{"JN99JM"}));
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_FALSE(sink_.end_requested);
}

TEST_F(StartupFiles, ListFileIsLoadedAndAGridFileBesideItIsLeftAlone) {
  write(paths_.listfilename, "JN99JM\r\njn99jn\r\n");
  write(paths_.gridfilename, "not read");
  ASSERT_TRUE(fill_border_list(paths_, list_, *cells_, sink_).ok());
  EXPECT_EQ(list_, (BorderList{"JN99JM", "JN99JN"}));
  EXPECT_EQ(contents(paths_.listfilename), "JN99JM\r\njn99jn\r\n") << "loading writes nothing";
  EXPECT_EQ(contents(paths_.gridfilename), "not read");
}

TEST_F(StartupFiles, DirectoriesOfThoseNamesDoNotCount) {
  fs::create_directory(paths_.gridfilename);
  fs::create_directory(paths_.listfilename);
  // Neither counts as a file, so the list file is to be written, and a directory stands there.
  const Status status = fill_border_list(paths_, list_, *cells_, sink_);
  EXPECT_EQ(status.text(), "Cannot create file \"" + paths_.listfilename + "\". Is a directory");
  EXPECT_EQ(list_, (BorderList{"JN99JM"}));
}

TEST_F(StartupFiles, FaultyListFileAsksToEndWithoutWriting) {
  write(paths_.listfilename, "JN99KM\r\n");
  ASSERT_TRUE(fill_border_list(paths_, list_, *cells_, sink_).ok());
  EXPECT_EQ(sink_.messages.size(), 3u);
  EXPECT_TRUE(sink_.end_requested);
  EXPECT_EQ(contents(paths_.listfilename), "JN99KM\r\n");
}

}  // namespace
}  // namespace hranovo
