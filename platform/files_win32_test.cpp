// SPDX-License-Identifier: GPL-3.0-or-later
// The file guarantees by Windows means: the save's rename of a file still open, the identity that
// the conflict check compares, the lock file, and the errors in the words of the Linux build.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/filekind.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/places.h"
#include "platform/process.h"
#include "platform/win32.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  std::string path(const std::string& name) const { return scratch_.file(name); }

  ScratchDir scratch_;
};

TEST_F(Win32FilesTest, SaveReplacesByteForByteAndLeavesNoStrayFile) {
  const std::string list = path("zapiscl6.v6m");
  // CR LF stays CR LF and 0x1A is no end of the file: nothing reads or writes in text mode.
  const std::string bytes = "JN99JM\r\nJN99KM\r\n\x1A\xE8\r\n";
  ASSERT_TRUE(write_file_atomically(list, "old\r\n").ok());
  ASSERT_TRUE(write_file_atomically(list, bytes).ok());
  EXPECT_EQ(file_contents(list), bytes);
  std::string read;
  ASSERT_TRUE(read_whole_file(list, read).ok());
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(scratch_.names(), std::set<std::string>{"zapiscl6.v6m"});
}

// A set of files, such as a Shapefile's, is replaced whole, or not at all when one of them is
// refused (a read-only file, a folder), with no temporary file left.
TEST_F(Win32FilesTest, FilesOfOneOutputAreReplacedAsASet) {
  ASSERT_TRUE(write_file_atomically(path("a.shp"), "old shp").ok());
  ASSERT_TRUE(write_file_atomically(path("a.qix"), "old index").ok());
  ASSERT_TRUE(write_files_atomically({{path("a.shp"), "new shp"}, {path("a.shx"), "new shx"}},
                                     {path("a.qix")})
                  .ok());
  EXPECT_EQ(file_contents(path("a.shp")), "new shp");
  EXPECT_EQ(file_contents(path("a.shx")), "new shx");
  EXPECT_FALSE(std::filesystem::exists(fs_path(path("a.qix"))));

  ASSERT_TRUE(write_file_atomically(path("a.prj"), "old prj").ok());
  ASSERT_TRUE(
      ::SetFileAttributesW(fs_path(path("a.prj")).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  std::filesystem::create_directory(fs_path(path("a.cpg")));
  for (const std::string& refused : {path("a.prj"), path("a.cpg")}) {
    const Status status = write_files_atomically(
        {{path("a.shp"), "newer shp"}, {path("a.shx"), "newer shx"}, {refused, "new"}}, {});
    EXPECT_FALSE(status.ok()) << refused;
    EXPECT_EQ(file_contents(path("a.shp")), "new shp");
    EXPECT_EQ(file_contents(path("a.shx")), "new shx");
    EXPECT_EQ(scratch_.names().size(), 4u) << "no temporary file left";
  }
  ::SetFileAttributesW(fs_path(path("a.prj")).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FilesTest, OrdinarySavesGiveNoConflictAndAnotherWriterDoes) {
  const std::string list = path("zapiscl6.v6m");
  write_file(list, "JN99JM\r\n");
  FileSnapshot seen;
  ASSERT_TRUE(read_whole_file(list, seen.bytes, SIZE_MAX, &seen.identity).ok());
  EXPECT_EQ(seen.identity, identity_of(list));
  EXPECT_NE(seen.identity.inode, 0u);

  // Save after save, each against what the one before wrote.
  for (int save = 0; save < 5; ++save) {
    const std::string content = "JN99JM\r\n" + std::string(save + 1, 'x') + "\r\n";
    const WriteResult result = replace_file_if_unchanged(list, content, seen);
    ASSERT_EQ(result.outcome, WriteResult::Outcome::kWritten) << "save " << save;
    EXPECT_EQ(result.written, identity_of(list));
    EXPECT_EQ(file_contents(list), content);
    seen = {result.written, content};
  }

  write_file(list, "another writer\r\n");
  EXPECT_EQ(replace_file_if_unchanged(list, "mine\r\n", seen).outcome,
            WriteResult::Outcome::kChanged);
  EXPECT_EQ(file_contents(list), "another writer\r\n");
  EXPECT_EQ(scratch_.names().size(), 1u);
}

TEST_F(Win32FilesTest, ANewFileNeverTakesANameThatIsTaken) {
  const std::string copy = path("zapiscl6.v6m.conflict-1");
  EXPECT_EQ(write_new_file(copy, "JN99JM\r\n", {}).outcome, WriteResult::Outcome::kWritten);
  EXPECT_EQ(write_new_file(copy, "other\r\n", {}).outcome, WriteResult::Outcome::kNameTaken);
  EXPECT_EQ(file_contents(copy), "JN99JM\r\n");
  EXPECT_EQ(scratch_.names().size(), 1u);
}

TEST_F(Win32FilesTest, SaveRemovesKilledSavesFilesButNoRunningSavesNorOthers) {
  const std::string list = path("zapiscl6.v6m");
  const std::string killed = temporary_file_prefix(list) + "Abc123";
  const std::string running = temporary_file_prefix(list) + "Run456";
  write_file(killed, "half");
  write_file(running, "half");
  write_file(path("zapiscl6.v6m.tmp-other"), "not ours");
  // A running save holds its file as the save opens it: reads and the rename shared, no writes.
  const HANDLE held = ::CreateFileW(
      fs_path(running).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(write_file_atomically(list, "new").ok());
  ::CloseHandle(held);
  EXPECT_EQ(scratch_.names(), (std::set<std::string>{"zapiscl6.v6m", "zapiscl6.v6m.tmp-Run456",
                                                     "zapiscl6.v6m.tmp-other"}));
}

TEST_F(Win32FilesTest, TheLockFileHasOneHolderAtATime) {
  const std::string lock = path("hranovo.lock");
  Status error = Status::Ok();
  FileLock first;
  ASSERT_EQ(first.take(lock, error), FileLock::Outcome::kTaken);
  FileLock second;
  EXPECT_EQ(second.take(lock, error), FileLock::Outcome::kHeld);
  // Released, the lock file goes, and the next holder makes it anew.
  first.release();
  EXPECT_EQ(file_kind(lock), FileKind::kMissing);
  EXPECT_EQ(second.take(lock, error), FileLock::Outcome::kTaken);
  EXPECT_EQ(file_kind(lock), FileKind::kRegularFile);

  std::filesystem::create_directory(fs_path(path("folder")));
  FileLock on_folder;
  ASSERT_EQ(on_folder.take(path("folder"), error), FileLock::Outcome::kUnavailable);
  EXPECT_EQ(error.text(), "Cannot open file \"" + path("folder") + "\". Is a directory");
  EXPECT_EQ(FileLock().take(path("missing/hranovo.lock"), error), FileLock::Outcome::kNoLockFile);
}

TEST_F(Win32FilesTest, AHeldLockFileCannotBeTakenAway) {
  const std::string lock = path("hranovo.lock");
  const std::wstring name = win32::wide(lock);
  Status error = Status::Ok();
  FileLock held;
  ASSERT_EQ(held.take(lock, error), FileLock::Outcome::kTaken);
  EXPECT_FALSE(::DeleteFileW(name.c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(::MoveFileExW(name.c_str(), win32::wide(path("moved")).c_str(), 0));
  EXPECT_EQ(file_kind(lock), FileKind::kRegularFile);
  EXPECT_EQ(FileLock().take(lock, error), FileLock::Outcome::kHeld);
  // A tool that probes the lock lets it be as it was.
  EXPECT_FALSE(::DeleteFileW(name.c_str()));
  // Its holder alone removes it, as it lets go.
  held.release();
  EXPECT_EQ(file_kind(lock), FileKind::kMissing);
  EXPECT_EQ(FileLock().take(lock, error), FileLock::Outcome::kTaken);
}

TEST_F(Win32FilesTest, TheHoldersLinesAreReadWhileItHoldsTheLock) {
  const std::string lock = path("hranovo.lock");
  Status error = Status::Ok();
  FileLock held;
  ASSERT_EQ(held.take(lock, error), FileLock::Outcome::kTaken);
  ASSERT_TRUE(held.rewrite("hranice-2\n4242\n123456\n"));
  FileLock second;
  EXPECT_EQ(second.take(lock, error), FileLock::Outcome::kHeld);
  EXPECT_EQ(second.found(), "hranice-2\n4242\n123456\n");

  // Whether the process that such lines name still runs: only this machine can be asked.
  const ProcessIdentity self = this_process();
  EXPECT_FALSE(self.machine.empty());
  EXPECT_EQ(process_state(self), ProcessState::kRunning);
  ProcessIdentity later = self;  // a process that got this one's id after it ended
  later.started += 1;
  EXPECT_EQ(process_state(later), ProcessState::kGone);
  ProcessIdentity elsewhere = self;
  elsewhere.machine += "-2";
  EXPECT_EQ(process_state(elsewhere), ProcessState::kCannotAsk);
}

// The test binary runs one of the helpers below as a second process, the file named by the
// environment, and ends it as a crash would: TerminateProcess, no destructor run.
constexpr wchar_t kHelperFile[] = L"HRANOVO_HELPER_FILE";

// The helper's file, UTF-8 as every path inside; empty outside a helper.
std::string helper_file() {
  wchar_t file[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(kHelperFile, file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  const std::u8string utf8 = std::filesystem::path(file).u8string();
  return std::string(utf8.begin(), utf8.end());
}

class Helper {
 public:
  Helper(const std::string& test, const std::string& file) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=Win32FilesHelper." +
                           std::filesystem::path(test).wstring();
    ::SetEnvironmentVariableW(kHelperFile, std::filesystem::u8path(file).c_str());
    // Its own test report would only mix into ours.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &started)) {
      ::CloseHandle(started.hThread);
      process_ = started.hProcess;
    }
    ::CloseHandle(nul);
    ::SetEnvironmentVariableW(kHelperFile, nullptr);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    kill();
    if (process_ != nullptr) ::CloseHandle(process_);
  }

  bool started() const { return process_ != nullptr; }
  // Ends the helper wherever it is and returns once it is gone, its handles closed with it.
  void kill() {
    if (process_ == nullptr || ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return;
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, INFINITE);
  }

 private:
  HANDLE process_ = nullptr;
};

// Waits up to a deadline for done() to hold.
template <typename Done>
bool wait_for(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::Sleep(1);
  }
  return true;
}

// Two versions of a list large enough that a kill often lands inside a save.
const std::string& old_list() {
  static const std::string bytes = list_file_bytes(std::vector<std::string>(40000, "JN99JM"));
  return bytes;
}
const std::string& new_list() {
  static const std::string bytes = list_file_bytes(std::vector<std::string>(30000, "JN99KM"));
  return bytes;
}

// Saves the new list and the old one by turns until it is killed (or a minute has passed, should
// the test that started it be gone). A file beside the list says that the loop has begun: the test
// reads no list while saves run, as a reader's open file would stand in the way of the rename.
TEST(Win32FilesHelper, DISABLED_SavesUntilKilled) {
  const std::string list = helper_file();
  ASSERT_FALSE(list.empty());
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (bool begun = false; std::chrono::steady_clock::now() < end; begun = true) {
    ASSERT_TRUE(write_file_atomically(list, new_list()).ok());
    if (!begun) write_file(list + ".saving", "");
    ASSERT_TRUE(write_file_atomically(list, old_list()).ok());
  }
}

// Takes the lock, says so in a file beside it, and holds it until it is killed.
TEST(Win32FilesHelper, DISABLED_HoldsTheLockUntilKilled) {
  const std::string lock = helper_file();
  ASSERT_FALSE(lock.empty());
  Status error = Status::Ok();
  FileLock held;
  ASSERT_EQ(held.take(lock, error), FileLock::Outcome::kTaken);
  write_file(lock + ".taken", "");
  ::Sleep(60000);
}

// Opens the file to read it as a virus scanner or the search indexer does, sharing reads and
// writes but not the deletion that a rename over it needs, says so in a file beside it, and holds
// it until it is killed.
TEST(Win32FilesHelper, DISABLED_ReadsWithoutSharingDeletion) {
  const std::string file = helper_file();
  ASSERT_FALSE(file.empty());
  const HANDLE held =
      ::CreateFileW(fs_path(file).wstring().c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  write_file(file + ".opened", "");
  ::Sleep(60000);
}

// Opens the file to read it as a scanner that shares reading alone does, says so in a file beside
// it, and holds it until it is killed.
TEST(Win32FilesHelper, DISABLED_ReadsSharingNoWriting) {
  const std::string file = helper_file();
  ASSERT_FALSE(file.empty());
  const HANDLE held = ::CreateFileW(fs_path(file).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  write_file(file + ".opened", "");
  ::Sleep(60000);
}

TEST_F(Win32FilesTest, TakingTheLockWaitsAMomentForAReaderThatSharesNoWriting) {
  const std::string lock = path("zapiscl6.v6m.lock");
  write_file(lock, "");
  Helper reader("DISABLED_ReadsSharingNoWriting", lock);
  ASSERT_TRUE(reader.started());
  ASSERT_TRUE(wait_for([&] { return file_kind(lock + ".opened") == FileKind::kRegularFile; }));
  const auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    ::Sleep(500);
    reader.kill();
  });
  FileLock held;
  Status error = Status::Ok();
  const FileLock::Outcome taken = held.take(lock, error);
  const auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_EQ(taken, FileLock::Outcome::kTaken) << error.text();
  EXPECT_GE(waited, std::chrono::milliseconds(400)) << "it did meet the reader";
}

TEST_F(Win32FilesTest, ASaveWaitsAMomentForAReaderThatHoldsTheFile) {
  const std::string list = path("zapiscl6.v6m");
  ASSERT_TRUE(write_file_atomically(list, "JN99JM\r\n").ok());
  const auto reader_opened = [&] { return file_kind(list + ".opened") == FileKind::kRegularFile; };
  using std::chrono::steady_clock;

  // Held for half a second: the save waits for the reader and succeeds.
  {
    Helper reader("DISABLED_ReadsWithoutSharingDeletion", list);
    ASSERT_TRUE(reader.started());
    ASSERT_TRUE(wait_for(reader_opened));
    const auto start = steady_clock::now();
    std::thread release([&] {
      ::Sleep(500);
      reader.kill();
    });
    const Status saved = write_file_atomically(list, "JN99KM\r\n");
    const auto waited = steady_clock::now() - start;
    release.join();
    EXPECT_TRUE(saved.ok()) << saved.text();
    // It did meet the reader.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_EQ(file_contents(list), "JN99KM\r\n");
  }
  ASSERT_TRUE(remove_file(list + ".opened"));

  // Held for longer than the save waits (at least 2 s): the save fails as it always did, the old
  // file byte for byte and no temporary file; once the reader is gone, the next save works.
  Helper reader("DISABLED_ReadsWithoutSharingDeletion", list);
  ASSERT_TRUE(reader.started());
  ASSERT_TRUE(wait_for(reader_opened));
  const auto start = steady_clock::now();
  const Status refused = write_file_atomically(list, "JN99LM\r\n");
  EXPECT_GE(steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(file_contents(list), "JN99KM\r\n");
  EXPECT_EQ(scratch_.names(), (std::set<std::string>{"zapiscl6.v6m", "zapiscl6.v6m.opened"}));
  reader.kill();
  EXPECT_TRUE(write_file_atomically(list, "JN99LM\r\n").ok());
  EXPECT_EQ(file_contents(list), "JN99LM\r\n");
}

TEST_F(Win32FilesTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::string list = path("zapiscl6.v6m");
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(write_file_atomically(list, old_list()).ok());
    Helper saver("DISABLED_SavesUntilKilled", list);
    ASSERT_TRUE(saver.started());
    // Once the helper is in its loop, the kill falls a little later each round, at another point
    // of a save.
    ASSERT_TRUE(wait_for([&] { return file_kind(list + ".saving") == FileKind::kRegularFile; }))
        << "round " << round;
    ::Sleep(round * 3);
    saver.kill();
    ASSERT_TRUE(remove_file(list + ".saving"));

    const std::string left = file_contents(list);
    EXPECT_TRUE(left == old_list() || left == new_list())
        << "round " << round << ": " << left.size() << " bytes";
    // The killed save's temporary file is gone after the next save.
    ASSERT_TRUE(write_file_atomically(list, left).ok());
    EXPECT_EQ(scratch_.names(), std::set<std::string>{"zapiscl6.v6m"}) << "round " << round;
  }
}

TEST_F(Win32FilesTest, ALockHeldByAKilledProcessIsFreeAgain) {
  const std::string lock = path("hranovo.lock");
  Helper holder("DISABLED_HoldsTheLockUntilKilled", lock);
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(wait_for([&] { return file_kind(lock + ".taken") == FileKind::kRegularFile; }));
  Status error = Status::Ok();
  FileLock mine;
  EXPECT_EQ(mine.take(lock, error), FileLock::Outcome::kHeld);
  holder.kill();
  EXPECT_EQ(mine.take(lock, error), FileLock::Outcome::kTaken);
}

TEST_F(Win32FilesTest, SameFileByIdentityNotByName) {
  write_file(path("a"), "x");
  write_file(path("b"), "x");
  std::string backslashed = path("a");
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(same_file(path("a"), backslashed));
  EXPECT_FALSE(same_file(path("a"), path("b")));
  EXPECT_FALSE(same_file(path("a"), path("missing")));
}

TEST_F(Win32FilesTest, ErrorsReadAsOnLinux) {
  std::filesystem::create_directory(fs_path(path("folder")));
  write_file(path("read-only"), "x");
  ::SetFileAttributesW(fs_path(path("read-only")).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  std::string bytes;
  const struct {
    Status status;
    std::string text;
  } cases[] = {
      {read_whole_file(path("folder"), bytes),
       "Cannot open file \"" + path("folder") + "\". Is a directory"},
      {read_whole_file(path("missing"), bytes),
       "Cannot open file \"" + path("missing") + "\". No such file or directory"},
      {read_whole_file(path("read-only"), bytes, 0),
       "Cannot open file \"" + path("read-only") + "\". File too large"},
      {write_file_atomically(path("folder"), "x"),
       "Cannot create file \"" + path("folder") + "\". Is a directory"},
      {write_file_atomically(path("read-only"), "x"),
       "Cannot create file \"" + path("read-only") + "\". Permission denied"},
      {write_file_atomically(path("missing/list"), "x"),
       "Cannot create file \"" + path("missing/list") + "\". No such file or directory"},
      {write_file_atomically("NUL", "x"), "Cannot create file \"NUL\". Invalid argument"},
      {make_private_folder(path("read-only/below")),
       "Cannot create folder \"" + path("read-only/below") + "\". Not a directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status.text(), c.text);
  EXPECT_EQ(file_contents(path("read-only")), "x");
  ::SetFileAttributesW(fs_path(path("read-only")).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FilesTest, PathsAreUtf8Inside) {
  const std::string folder = path("hranice \xC4\x8D\xC3\xA1st");  // "hranice část"
  ASSERT_TRUE(make_private_folder(folder + "/a/b").ok());
  EXPECT_EQ(file_kind(folder + "/a/b"), FileKind::kDirectory);
  const std::string list = folder + "/a/b/zapiscl6.v6m";
  ASSERT_TRUE(write_file_atomically(list, "JN99JM\r\n").ok());
  EXPECT_EQ(file_kind(list), FileKind::kRegularFile);
  EXPECT_EQ(resolved_path(list), resolved_path(folder) + "\\a\\b\\zapiscl6.v6m");
  EXPECT_EQ(file_kind(folder), FileKind::kDirectory);
  EXPECT_EQ(file_kind(path("missing")), FileKind::kMissing);
  EXPECT_EQ(file_kind("NUL"), FileKind::kOther);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(list)));
  EXPECT_TRUE(remove_file(list));
  EXPECT_EQ(file_kind(list), FileKind::kMissing);
}

TEST(Win32PlacesTest, DeviceNamesAreNoFilesNorFolders) {
  const struct {
    const char* path;
    const char* device;
  } cases[] = {
      {"NUL", "NUL"},
      {"nul.txt", "NUL"},
      {"AUX", "AUX"},
      {"aux.v6m", "AUX"},
      {"COM1.kml", "COM1"},
      {"lpt9", "LPT9"},
      {"Con.tar.gz", "CON"},
      {"prn ", "PRN"},
      {"nul :x", "NUL"},
      {"C:\\maps\\Aux\\x.kml", "AUX"},
      {"out/com3/zapiscl6.v6m", "COM3"},
      {"C:\\aux", "AUX"},
      {"nul.", "NUL"},
  };
  for (const auto& c : cases) EXPECT_EQ(reserved_device_name(c.path), c.device) << c.path;
  const char* near_misses[] = {"NULL",      "auxiliary.kml", "COM0",     "COM10.kml", "LPT",
                               "xnul.txt",  "map.aux",       "C:\\maps", "COM",       "",
                               "con-1.v6m", "a nul.txt"};
  for (const char* path : near_misses) EXPECT_EQ(reserved_device_name(path), "") << path;
  const Status refused = make_private_folder("NUL");
  EXPECT_EQ(
      refused.text(),
      "Cannot create folder \"NUL\". NUL is the name of a device on Windows, not of a folder");
}

TEST(Win32PlacesTest, TheProgramsFoldersAreWindowsOwn) {
  const std::string executable = executable_directory();
  EXPECT_EQ(file_kind(executable + "\\platform_test.exe"), FileKind::kRegularFile) << executable;
  wchar_t local[MAX_PATH];
  ASSERT_GT(::GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
  const std::u8string folder = std::filesystem::path(local).u8string();
  const std::string expected = std::string(folder.begin(), folder.end()) + "\\hranovo";
  EXPECT_EQ(data_directory(), expected);
  EXPECT_EQ(state_directory(), expected);
}

}  // namespace
}  // namespace hranovo
