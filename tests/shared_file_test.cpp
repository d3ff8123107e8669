// SPDX-License-Identifier: GPL-3.0-or-later
// The list file shared with other writers: another Hranovo, another program, another user, a
// link put in its place, and a folder whose flush fails.

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "storage/listfile.h"
#include "storage/listsession.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process and returns the text it gives back, or nullopt when the child
// did not end normally.
std::optional<std::string> in_child(const std::function<std::string()>& body) {
  int result[2];
  if (::pipe(result) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(result[0]);
    const std::string text = body();
    const ssize_t written = ::write(result[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(result[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(result[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

// The user nobody, as whom the tests act as another user when they run as root.
const passwd* other_user() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// body's text, run as the user nobody.
std::optional<std::string> as_other_user(const std::function<std::string()>& body) {
  const passwd* user = other_user();
  return in_child([&]() -> std::string {
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(user->pw_gid, user->pw_gid, user->pw_gid) != 0 ||
        ::setresuid(user->pw_uid, user->pw_uid, user->pw_uid) != 0)
      return std::string("cannot become nobody: ") + std::strerror(errno);
    return body();
  });
}

std::string contents(const std::string& path) { return file_contents(path); }

TEST(ListFileLock, IsHeldByOneProcessAndFreedWhenItIsKilled) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ListFileSession session(path);
    const char taken = session.lock().ok() ? 1 : 0;
    if (::write(ready[1], &taken, 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(taken, 1);

  const std::string held = "Soubor \"" + path + "\" už má otevřený jiný Hranovo.";
  {
    ListFileSession second(path);
    EXPECT_EQ(second.lock().text(), held);
    EXPECT_EQ(save_list_locked({"JN99JM"}, path).text(), held);
    EXPECT_FALSE(fs::exists(path)) << "nothing written while it is held";

    // However the holder ends, the kernel lets go: no stale lock blocks the next start.
    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_TRUE(second.lock().ok());
    EXPECT_EQ(save_list_locked({"JN99JM"}, path).text(), held) << "now this session holds it";
  }
  EXPECT_TRUE(save_list_locked({"JN99JM"}, path).ok());
  EXPECT_EQ(contents(path), "JN99JM\r\n");
}

// Another program's change between this run's load and its save.
struct Change {
  const char* what;
  std::function<void(const ScratchDir&, const std::string& path)> make;
};

TEST(ListFileConflict, AChangedFileIsKeptAndTheBorderGoesToACopyFromThenOn) {
  const Change changes[] = {
      {"rewritten in place",
       [](const ScratchDir&, const std::string& path) {
         write_file(path, "JN99JM\r\nJN99IM\r\n");
       }},
      {"same size, later time",
       [](const ScratchDir&, const std::string& path) {
         write_file(path, "JN99JM\r\nJN99JO\r\n");
         const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
         ::utimensat(AT_FDCWD, path.c_str(), later, 0);
       }},
      {"replaced by a rename",
       [](const ScratchDir& dir, const std::string& path) {
         write_file(dir.file("other"), "JN99JM\r\nJN99IM\r\n");
         fs::rename(dir.file("other"), path);
       }},
      {"a link to another file put in its place",  // as a stand-in for a system file
       [](const ScratchDir& dir, const std::string& path) {
         write_file(dir.file("system"), "root:x:0:0\n");
         fs::remove(path);
         fs::create_symlink(dir.file("system"), path);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ScratchDir dir;
    const std::string path = dir.file("zapiscl6.v6m");
    write_file(path, "JN99JM\r\nJN99JN\r\n");
    ListFileSession session(path);
    ASSERT_TRUE(session.lock().ok());
    Loaded loaded = session.load();
    ASSERT_TRUE(loaded.error.ok());
    BorderList& list = loaded.list;
    list.emplace_back("JN99JO");

    change.make(dir, path);
    const std::string theirs = contents(path);
    const Status status = session.save(list);
    const std::string copy = session.save_path();
    ASSERT_NE(copy, path);
    EXPECT_TRUE(fs::path(copy).filename().string().starts_with("zapiscl6.v6m.conflict-")) << copy;
    EXPECT_EQ(status.text(), "Soubor \"" + path +
                                 "\" mezitím změnil jiný program. Hranice je uložena do \"" + copy +
                                 "\".");
    EXPECT_EQ(contents(copy), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
    EXPECT_EQ(contents(path), theirs);

    list.emplace_back("JN99JP");
    EXPECT_TRUE(session.save(list).ok());
    EXPECT_EQ(contents(copy), format_list(list));
    EXPECT_EQ(contents(path), theirs);
    if (fs::exists(dir.file("system"))) {
      EXPECT_EQ(contents(dir.file("system")), "root:x:0:0\n");
    }
  }
}

TEST(ListFileConflict, OwnSavesAndARemovedFileAreNoConflict) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  ListFileSession session(path);
  ASSERT_TRUE(session.save({"JN99JM"}).ok());  // the first start's file
  ASSERT_TRUE(session.save({"JN99JM", "JN99JN"}).ok());
  fs::remove(path);
  ASSERT_TRUE(session.save({"JN99JM", "JN99JN", "JN99JO"}).ok());
  EXPECT_EQ(session.save_path(), path);
  EXPECT_EQ(contents(path), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
  // A file that came where none was is another program's.
  ListFileSession late(dir.file("late.v6m"));
  write_file(dir.file("late.v6m"), "theirs");
  EXPECT_FALSE(late.save({"JN99JM"}).ok());
  EXPECT_EQ(contents(dir.file("late.v6m")), "theirs");
}

TEST(SuperuserAndLinks, NoLinkOfAnotherUserIsFollowed) {
  const passwd* user = other_user();
  if (user == nullptr)
    GTEST_SKIP() << "needs root and the user nobody to make links of another user";
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string target = dir.file("target.v6m");
  const std::string link = dir.file("zapiscl6.v6m");
  const struct {
    const char* what;
    uid_t link_owner;
    uid_t target_owner;
  } cases[] = {
      {"a link of another user", user->pw_uid, 0},
      {"a link to another user's file", 0, user->pw_uid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(link);
    write_file(target, "JN99JM\r\n");
    ASSERT_EQ(::chown(target.c_str(), c.target_owner, 0), 0);
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, 0), 0);

    const Loaded loaded = loaddata2(link);
    EXPECT_EQ(loaded.error.text(), "Cannot open file \"" + link + "\". Permission denied");
    EXPECT_FALSE(loaded.usable);
    EXPECT_EQ(savedata({"JN99JM", "JN99JN"}, link).text(),
              "Cannot create file \"" + link + "\". Permission denied");
    EXPECT_EQ(contents(target), "JN99JM\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
  }
  // Root's own link to root's own file is followed.
  ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  EXPECT_TRUE(savedata({"JN99JM", "JN99JN"}, link).ok());
  EXPECT_EQ(contents(target), "JN99JM\r\nJN99JN\r\n");
}

TEST(AnotherUsersFile, IsReplacedOnlyWithTheUsersOwnPermissionAndKeepsItsOwner) {
  const passwd* user = other_user();
  if (user == nullptr) GTEST_SKIP() << "needs root and the user nobody to act as another user";
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  const std::string shared = scratch.file("shared");  // a folder everybody may write
  ASSERT_TRUE(fs::create_directory(shared));
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  const std::string path = shared + "/zapiscl6.v6m";

  const struct {
    const char* what;
    mode_t mode;
    std::string error;  // of nobody's save
  } cases[] = {
      {"root's file, 0644", 0644, "Cannot create file \"" + path + "\". Permission denied"},
      {"root's file that nobody may write, 0666, whose owner nobody cannot keep", 0666,
       "Cannot create file \"" + path + "\". Operation not permitted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path, "JN99JM\r\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(as_other_user([&] { return savedata({"JN99JM", "JN99JN"}, path).text(); }), c.error);
    EXPECT_EQ(contents(path), "JN99JM\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(fs::directory_iterator(shared)->path(), path) << "no temporary file left";
  }

  // The other user's own file is theirs to save; root's save of it keeps it theirs.
  ASSERT_EQ(::chown(path.c_str(), user->pw_uid, user->pw_gid), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(as_other_user([&] { return savedata({"JN99JM", "JN99JN"}, path).text(); }), "");
  EXPECT_TRUE(savedata({"JN99JM", "JN99JN", "JN99JO"}, path).ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user->pw_uid);
  EXPECT_EQ(st.st_gid, user->pw_gid);
  EXPECT_EQ(contents(path), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
}

// Makes every fsync of the descriptor fd fail with EIO in this process, for good.
bool fail_fsync_of(int fd) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low word of args[0]");
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(FolderFlush, AFailedFlushAfterTheRenameIsAFailedSave) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  write_file(path, "JN99JM\r\n");
  const auto result = in_child([&]() -> std::string {
    // The save opens the folder first, so it gets the lowest free descriptor.
    const int next = ::dup(0);
    ::close(next);
    if (!fail_fsync_of(next)) return std::string("no seccomp filter: ") + std::strerror(errno);
    return savedata({"JN99JM", "JN99JN"}, path).text();
  });
  ASSERT_TRUE(result.has_value());
  if (result->starts_with("no seccomp filter")) GTEST_SKIP() << *result;
  EXPECT_EQ(*result, "Cannot create file \"" + path + "\". Input/output error");
  EXPECT_EQ(dir.names(), std::set<std::string>{"zapiscl6.v6m"}) << "no temporary file left";
}

}  // namespace
}  // namespace hranovo
