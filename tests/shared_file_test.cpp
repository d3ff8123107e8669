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
#include <set>
#include <string>
#include <vector>

#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/process.h"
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
  // The child leaves through _exit, so it never returns into gtest's run of the remaining tests,
  // and neither static destructors nor stdio buffers copied from the parent are run or flushed a
  // second time.
  if (child == 0) {
    ::close(result[0]);
    const std::string text = body();
    const ssize_t written = ::write(result[1], text.data(), text.size());
    // A short or failed write becomes exit code 1, which the parent turns into nullopt, so a
    // caller never compares a cut-off text.
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(result[1]);
  std::string text;
  char buffer[512];
  // Reading comes before waitpid: a child whose text is longer than the pipe holds would block in
  // write while the parent waited for its end. The loop stops at end of file, which comes because
  // the parent has closed its own write end.
  for (ssize_t got; (got = ::read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(result[0]);
  int status = 0;
  // A child killed by a signal or ending with a code other than 0 gives nullopt, and whatever text
  // it had sent is dropped.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

// The user nobody, as whom the tests act as another user when they run as root.
const passwd* other_user() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// body's text, run as the user nobody.
std::optional<std::string> as_other_user(const std::function<std::string()>& body) {
  // Callers check other_user() for null first, since the pointer is used here unchecked. The entry
  // lies in static storage of the C library, and fork copies that, so the child can still read it.
  const passwd* user = other_user();
  return in_child([&]() -> std::string {
    // The user id goes last, because without uid 0 the process may no longer change its groups.
    // The setres calls set the saved ids as well, so body cannot become root again; that is why
    // this happens in a child.
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(user->pw_gid, user->pw_gid, user->pw_gid) != 0 ||
        ::setresuid(user->pw_uid, user->pw_uid, user->pw_uid) != 0)
      return std::string("cannot become nobody: ") + std::strerror(errno);
    return body();
  });
}

// Installs a seccomp filter in this process, for good.
template <std::size_t N>
bool install_filter(sock_filter (&filter)[N]) {
  // N is deduced from the array, and the length counts instructions, not bytes.
  const sock_fprog program{static_cast<unsigned short>(N), filter};
  // The kernel takes a filter from a process without privileges only after no_new_privs is set, so
  // that call comes first. Neither can be undone, which is why the tests install filters in a
  // child. If either call fails, errno still tells the caller why.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

std::string contents(const std::string& path) { return file_contents(path); }

// The content of the file at path, or what else stands there, without opening a pipe.
std::string what_stands_at(const std::string& path) {
  // The two kinds are asked for before any open, as opening a pipe for reading blocks until
  // someone opens it for writing. Both questions follow links. A folder or pipe gives a fixed
  // mark, so comparing two results shows that the kind stayed, not what is inside.
  if (fs::is_directory(path)) return "(folder)";
  if (fs::is_fifo(path)) return "(pipe)";
  return contents(path);
}

unsigned mode_of(const std::string& path) {
  struct stat st {};
  // The mask drops the file type and keeps the permission and special bits: 0100600 & 07777 is
  // 0600. A path that cannot be examined gives 0.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The border after a conflict: session loaded a list file that was then replaced, and its save
// went to a copy, whose path is returned.
std::string save_into_a_copy(ListFileSession& session, const ScratchDir& dir, BorderList& list) {
  const std::string& path = session.listfilename();
  write_file(path, "JN99JM\r\n");
  Loaded loaded = session.load();
  EXPECT_TRUE(loaded.error.ok());
  list = std::move(loaded.list);
  // The replacement is made under another name and renamed into place, so path then names a
  // different file of 16 bytes where the loaded one had 8.
  write_file(dir.file("theirs"), "JN99JM\r\nJN99IM\r\n");
  fs::rename(dir.file("theirs"), path);
  list.emplace_back("JN99JN");
  // EXPECT is used and not ASSERT, because ASSERT returns without a value and so needs a void
  // function.
  EXPECT_EQ(session.save(list).kind(), SaveOutcome::Kind::kSavedElsewhere);
  // The path is returned by value, so it goes on naming this first copy after a later save has
  // moved the session to another one.
  return session.save_path();
}

TEST(ListFileLock, IsHeldByOneProcessAndFreedWhenItIsKilled) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  // The holder reports through this pipe once it has tried the lock. Without it the parent could
  // try first and win.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ListFileSession session(path);
    const char taken = session.lock().ok() ? 1 : 0;
    if (::write(ready[1], &taken, 1) != 1) _exit(1);
    // Pausing for good keeps session in scope, so its destructor does not run here and the lock is
    // freed by the kill alone.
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
    // kill() may return before the process has ended, so the wait is what makes sure the kernel
    // has released the lock before it is tried again.
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_TRUE(second.lock().ok());
    // The lock belongs to the session and not to the process: a save from this same process that
    // takes the lock for itself is refused as well.
    EXPECT_EQ(save_list_locked({"JN99JM"}, path).text(), held) << "now this session holds it";
  }
  // Leaving the block destroyed second and freed its lock, so the same call now writes the file.
  EXPECT_TRUE(save_list_locked({"JN99JM"}, path).ok());
  EXPECT_EQ(contents(path), "JN99JM\r\n");
}

TEST(ListFileLock, ItsFileGoesWithItsHolderAndTwoNeverHoldIt) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  const std::string lock = lock_file_for(path);
  {
    ListFileSession window(path);
    ASSERT_TRUE(window.lock().ok());
    EXPECT_TRUE(fs::exists(lock));
  }
  EXPECT_FALSE(fs::exists(lock)) << "the window's lock file stays";
  EXPECT_TRUE(save_list_locked({"JN99JM"}, path).ok());
  EXPECT_EQ(dir.names(), std::set<std::string>{"zapiscl6.v6m"}) << "a tool's lock file stays";

  // Two processes take the lock, note that they hold it and let go, again and again: each
  // removes the lock file as it lets go, while the other may just have opened it. Each goes on
  // until it has held the lock a number of times, so that a racer that starts late on a busy
  // machine still meets the other.
  const std::string holding = dir.file("holding");
  // race ends in _exit on each of its ways out, so a racer never returns to the loop that forks or
  // to the checks of the parent.
  const auto race = [&] {
    int taken = 0;
    // A racer is done after 1000 successful takes. The bound of 200000 rounds ends the loop even
    // if the lock is hardly ever won, and code 3 then reports a racer that never had it.
    for (int round = 0; round < 200000 && taken < 1000; ++round) {
      // Declared inside the loop, so each round ends by destroying it, which lets go of the lock.
      // A lock kept across rounds would shut the other racer out.
      FileLock held;
      Status error = Status::Ok();
      if (held.take(lock, error) != FileLock::Outcome::kTaken) continue;
      // The mark is a witness independent of the lock. O_EXCL makes the open fail if the name
      // exists, and it exists only between a holder's open and its unlink, so a failure means that
      // both racers are inside at once.
      const int mark = ::open(holding.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
      if (mark < 0) _exit(2);  // the other holds it too
      ::close(mark);
      ::unlink(holding.c_str());
      ++taken;
    }
    _exit(taken > 0 ? 0 : 3);
  };
  pid_t racers[2];
  for (pid_t& racer : racers) {
    racer = ::fork();
    ASSERT_GE(racer, 0);
    if (racer == 0) race();
  }
  for (pid_t racer : racers) {
    int status = 0;
    ASSERT_EQ(::waitpid(racer, &status, 0), racer);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: both held the lock at once; 3: one never held it";
  }
  // This also shows that the last release removed the lock file and that no mark was left.
  EXPECT_EQ(dir.names(), std::set<std::string>{"zapiscl6.v6m"});
}

TEST(ListFileLock, EveryNameOfTheFileSharesItsLock) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  write_file(path, "JN99JM\r\n");
  fs::create_symlink(path, dir.file("alias.v6m"));
  fs::create_symlink(dir.path(), dir.file("same folder"));
  ListFileSession window(path);
  ASSERT_TRUE(window.lock().ok());
  // One name reaches the file through a link to it, the other through a link to its folder. The
  // expected error carries the name that was asked for, not the one it resolves to.
  for (const std::string& name : {dir.file("alias.v6m"), dir.file("same folder/zapiscl6.v6m")}) {
    EXPECT_EQ(save_list_locked({"JN99JM", "JN99JN"}, name).text(), lock_held_error(name).text());
    ListFileSession second(name);
    EXPECT_EQ(second.lock().text(), lock_held_error(name).text());
  }
  EXPECT_EQ(contents(path), "JN99JM\r\n");
}

TEST(ListFileLock, ItsFileTakenAwayTheLockIsStillHeld) {
  const struct {
    const char* what;
    std::function<void(const std::string& lock)> take_away;
  } ways[] = {
      {"deleted", [](const std::string& lock) { fs::remove(lock); }},
      {"renamed", [](const std::string& lock) { fs::rename(lock, lock + ".old"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("zapiscl6.v6m");
    write_file(path, "JN99JM\r\n");
    // The optional lets the test end the holder in the middle of the scope with reset(); in_place
    // builds the session directly inside it.
    std::optional<ListFileSession> window(std::in_place, path);
    ASSERT_TRUE(window->lock().ok());
    way.take_away(lock_file_for(path));
    // Taken after the lock file went, so it holds the list file alone in the first case, and the
    // list file with the renamed lock file in the second. A refused start must neither add to it
    // nor bring the lock file back.
    const std::set<std::string> left = dir.names();

    // Again and again: each refused start leaves nothing, so the next finds the same.
    for (int start = 0; start < 3; ++start) {
      ListFileSession second(path);
      EXPECT_EQ(second.lock().text(), lock_held_error(path).text());
      EXPECT_EQ(save_list_locked({"JN99JM", "JN99JN"}, path).text(), lock_held_error(path).text());
      FileLock tool;
      EXPECT_EQ(lock_against_windows(tool, path).text(), lock_held_error(path).text());
      EXPECT_EQ(dir.names(), left);
    }
    EXPECT_EQ(contents(path), "JN99JM\r\n");

    // Another list file in the same folder has a lock of its own.
    EXPECT_TRUE(save_list_locked({"JN99JM"}, dir.file("other.v6m")).ok());
    window.reset();
    ListFileSession next(path);
    EXPECT_TRUE(next.lock().ok()) << "the holder is gone";
  }
}

// What the holder of a lock file writes into it: its machine, its process id, its start.
std::string holder_lines(const ProcessIdentity& holder) {
  // Three lines, each ended by a line feed, for example "hranice-2\n4242\n123456\n". The tests use
  // this both to check what a session wrote and to forge the file of a holder.
  return holder.machine + "\n" + std::to_string(holder.id) + "\n" + std::to_string(holder.started) +
         "\n";
}

TEST(ListFileLock, ItsFileNamesTheHolderForWindowsThatItsLockDoesNotReach) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  const std::string lock = lock_file_for(path);
  write_file(path, "JN99JM\r\n");
  {
    ListFileSession window(path);
    ASSERT_TRUE(window.lock().ok());
    EXPECT_EQ(contents(lock), holder_lines(this_process()));
  }

  // A holder that runs on this machine but whose lock this process does not see, as on a share
  // mounted twice: the lock file alone tells of it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The child writes the file but takes no lock, so the file is all that speaks for it.
    // this_process() has to be called here, after the fork, to give the child's id and not the
    // parent's.
    write_file(lock, holder_lines(this_process()));
    if (::write(ready[1], "x", 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  char went = 0;
  ASSERT_EQ(::read(ready[0], &went, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  const std::string theirs = contents(lock);
  const std::string machine = this_process().machine;
  // Unlike the message for a lock that is seen to be held, this one names the machine, which is
  // known from the lock file.
  const std::string running =
      "Soubor \"" + path + "\" už má otevřený jiný Hranovo na počítači \"" + machine + "\".";
  {
    ListFileSession second(path);
    EXPECT_EQ(second.lock().text(), running);
    EXPECT_EQ(save_list_locked({"JN99JM", "JN99JN"}, path).text(), running);
    FileLock tool;
    EXPECT_EQ(lock_against_windows(tool, path).text(), running);
    EXPECT_EQ(contents(lock), theirs) << "the holder's lock file changed";
    EXPECT_EQ(contents(path), "JN99JM\r\n");
  }
  // Once it has ended, killed, its lock file is taken over.
  ::kill(holder, SIGKILL);
  // Until it is waited for, a killed child stays as a zombie and its process id is still taken.
  // The wait makes the id in the lock file name a process that is gone.
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  {
    ListFileSession next(path);
    EXPECT_TRUE(next.lock().ok());
    EXPECT_EQ(contents(lock), holder_lines(this_process()));
  }

  // A holder on another machine, which this one cannot ask: the user chooses.
  const std::string elsewhere = "hranice-2\n4242\n123456\n";
  const std::string cannot_ask = "Soubor \"" + path +
                                 "\" má podle zámku otevřený Hranovo na počítači \"hranice-2\", a "
                                 "zda ještě běží, nelze z tohoto počítače zjistit.";
  for (const bool open_anyway : {false, true}) {
    SCOPED_TRACE(open_anyway ? "opened anyway" : "not opened");
    // Written anew in each round, so that both answers start from the same foreign lock file.
    write_file(lock, elsewhere);
    std::vector<std::string> asked;
    ListFileSession window(path);
    // The callback stands for the user: it records each question and gives the answer of this
    // round. Comparing the whole vector below also checks that the question was asked exactly
    // once.
    const Status locked = window.lock([&](const std::string& question) {
      asked.push_back(question);
      return open_anyway;
    });
    EXPECT_EQ(asked, std::vector<std::string>{cannot_ask + " Otevřít ho přesto?"});
    if (open_anyway) {
      EXPECT_TRUE(locked.ok());
      EXPECT_EQ(contents(lock), holder_lines(this_process()));
    } else {
      EXPECT_EQ(locked.text(), cannot_ask);
      // A refusal leaves the other machine's lock file as it was, so the next start finds the same
      // holder and can ask again.
      EXPECT_EQ(contents(lock), elsewhere);
    }
  }
  // No one to ask, a tool does not write.
  write_file(lock, elsewhere);
  EXPECT_EQ(save_list_locked({"JN99JM", "JN99JN"}, path).text(), cannot_ask);
  EXPECT_EQ(contents(path), "JN99JM\r\n");

  // What names no holder, such as an earlier version's empty lock file, is taken over.
  for (const std::string& found : {std::string(), std::string("hranice-2\n4242\n"),
                                   std::string("\n1\n2\n"), std::string("hranice-2\nx\n2\n")}) {
    write_file(lock, found);
    ListFileSession window(path);
    EXPECT_TRUE(window.lock().ok()) << found;
  }
}

// Saves of a run that has no lock: whole, and nothing left beside the list file but what was.
void expect_saves_without_lock(ListFileSession& session, const ScratchDir& dir) {
  write_file(session.listfilename(), "JN99JM\r\n");
  // Taken with whatever the caller planted already in the folder, so the planted thing must still
  // be there after the saves and nothing may have joined it.
  const std::set<std::string> before = dir.names();
  Loaded loaded = session.load();
  ASSERT_TRUE(loaded.error.ok());
  BorderList& list = loaded.list;
  // The loaded list has one entry and each round adds one, so the last save writes 21 lines of 8
  // bytes, 168 in all. A mistaken conflict with the session's own earlier save would show as
  // another kind.
  for (int i = 0; i < 20; ++i) {
    list.emplace_back(i % 2 == 0 ? "JN99JN" : "JN99JM");
    const SaveOutcome saved = session.save(list);
    ASSERT_EQ(saved.kind(), SaveOutcome::Kind::kSaved) << saved.text();
  }
  EXPECT_EQ(contents(session.listfilename()), format_list(list));
  EXPECT_EQ(dir.names(), before) << "no temporary file left";
}

TEST(ListFileLock, WhereNoLockCanBeHadTheRunGoesOnAndSaysSo) {
  const struct {
    const char* what;
    std::function<void(const std::string& lock)> plant;
    int reason;
  } cases[] = {
      {"a link planted at its name",
       [](const std::string& lock) { fs::create_symlink("/etc/passwd", lock); }, ELOOP},
      {"a folder planted at its name", [](const std::string& lock) { fs::create_directory(lock); },
       EISDIR},
      {"a pipe planted at its name",
       [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("zapiscl6.v6m");
    const std::string lock = lock_file_for(path);
    c.plant(lock);
    ListFileSession session(path);
    // lock() reports success although no lock was had; lock_warning() is the only place where this
    // test can see the difference.
    ASSERT_TRUE(session.lock().ok());
    EXPECT_TRUE(session.lock_warning().starts_with(
        file_error(FileAction::kOpen, lock, c.reason).text() + ". Hranovo běží bez zámku"))
        << session.lock_warning();
    expect_saves_without_lock(session, dir);
  }
}

TEST(ListFileLock, AnotherUsersLockFileIsNoFolderWithoutLocks) {
  if (other_user() == nullptr) GTEST_SKIP() << "needs root and the user nobody to be refused";
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  // nobody may create files in this folder, so the EACCES expected below comes from the lock file
  // that is already there and not from the folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.file("zapiscl6.v6m");
  write_file(lock_file_for(path), "");
  ASSERT_EQ(::chmod(lock_file_for(path).c_str(), 0), 0);  // root's, opened by nobody
  // The session is made inside the child, as the rights of the process that opens the lock file
  // are what counts. "refused" cannot be taken for a warning, which has to start with the error's
  // text.
  const auto warning = as_other_user([&] {
    ListFileSession session(path);
    return session.lock().ok() ? session.lock_warning() : "refused";
  });
  ASSERT_TRUE(warning.has_value());
  EXPECT_TRUE(
      warning->starts_with(file_error(FileAction::kOpen, lock_file_for(path), EACCES).text()))
      << *warning;
}

// Makes flock() fail with ENOLCK in this process, as on a network share without a lock manager.
bool refuse_locks() {
  // The first instruction loads the system call's number. Jumps count from the next instruction:
  // for flock the jump is 0 and the ENOLCK return follows, for any other call it is 1 and lands on
  // the allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return install_filter(filter);
}

TEST(ListFileLock, ASystemWithoutLocksRunsWithoutAndLeavesNothingBehind) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("zapiscl6.v6m");
  const auto result = in_child([&]() -> std::string {
    if (!refuse_locks()) return std::string("no seccomp filter: ") + std::strerror(errno);
    ListFileSession session(path);
    if (!session.lock().ok()) return "refused";
    expect_saves_without_lock(session, dir);
    // Failures recorded in the child stay in its own memory, so they are sent back as a text that
    // fails the parent's check. The session is destroyed when body returns, before the parent
    // lists the folder.
    return ::testing::Test::HasFailure() ? "saves failed" : session.lock_warning();
  });
  ASSERT_TRUE(result.has_value());
  if (result->starts_with("no seccomp filter")) GTEST_SKIP() << *result;
  EXPECT_TRUE(
      result->starts_with(file_error(FileAction::kOpen, lock_file_for(path), ENOLCK).text()))
      << *result;
  EXPECT_EQ(dir.names(), std::set<std::string>{"zapiscl6.v6m"});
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
         // JN99JO in place of JN99JN keeps the size at 16 bytes, so the size cannot give the
         // change away.
         write_file(path, "JN99JM\r\nJN99JO\r\n");
         // The first entry is the access time, left as it is by UTIME_OMIT, the second the
         // modification time. Setting it 10 seconds ahead makes it differ even where the file
         // system's clock is coarse.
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
      // What a cache of a network share shows: the file's size and time as they were.
      {"edited, its size and time kept",
       [](const ScratchDir&, const std::string& path) {
         struct stat before {};
         ASSERT_EQ(::stat(path.c_str(), &before), 0);
         write_file(path, "JN99JM\r\nJN99IN\r\n");
         // Putting both times back leaves the content and the inode's change time as the traces of
         // the edit; utimensat cannot set the change time to a chosen value.
         const timespec kept[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kept, 0), 0);
       }},
      // Nothing a save could replace: before, the save failed and the border could only be lost.
      {"replaced by a file that no one may write",
       [](const ScratchDir& dir, const std::string& path) {
         write_file(dir.file("other"), "JN99JM\r\n");
         // With mode 0444 and 8 bytes, this differs from the loaded file in its permissions as
         // well as in its identity and content.
         ASSERT_EQ(::chmod(dir.file("other").c_str(), 0444), 0);
         fs::rename(dir.file("other"), path);
       }},
      {"a pipe put in its place",
       [](const ScratchDir&, const std::string& path) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
      {"a folder put in its place",
       [](const ScratchDir&, const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ScratchDir dir;
    const std::string path = dir.file("zapiscl6.v6m");
    write_file(path, "JN99JM\r\nJN99JN\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);  // the user's alone, and so are its copies
    ListFileSession session(path);
    ASSERT_TRUE(session.lock().ok());
    Loaded loaded = session.load();
    ASSERT_TRUE(loaded.error.ok());
    BorderList& list = loaded.list;
    list.emplace_back("JN99JO");

    change.make(dir, path);
    // Read after the change and before the save, so the later comparisons show that neither save
    // touched what the other program left.
    const std::string theirs = what_stands_at(path);
    const SaveOutcome saved = session.save(list);
    const std::string copy = session.save_path();
    ASSERT_NE(copy, path);
    EXPECT_TRUE(fs::path(copy).filename().string().starts_with("zapiscl6.v6m.conflict-")) << copy;
    EXPECT_EQ(saved.kind(), SaveOutcome::Kind::kSavedElsewhere);
    EXPECT_EQ(saved.text(), "Soubor \"" + path +
                                "\" mezitím změnil jiný program. Hranice je uložena do \"" + copy +
                                "\".");
    EXPECT_EQ(contents(copy), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
    EXPECT_EQ(mode_of(copy), 0600u);
    EXPECT_EQ(what_stands_at(path), theirs);

    list.emplace_back("JN99JP");
    // From here on the copy is the session's own file: saving to it again is a plain kSaved and
    // not a second conflict, and path is not tried again.
    EXPECT_EQ(session.save(list).kind(), SaveOutcome::Kind::kSaved);
    EXPECT_EQ(contents(copy), format_list(list));
    EXPECT_EQ(what_stands_at(path), theirs);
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
  // Nothing was loaded and nothing stands at path, so the first save creates the file there
  // instead of going to a copy.
  ASSERT_TRUE(session.save({"JN99JM"}).ok());  // the first start's file
  ASSERT_TRUE(session.save({"JN99JM", "JN99JN"}).ok());
  fs::remove(path);
  ASSERT_TRUE(session.save({"JN99JM", "JN99JN", "JN99JO"}).ok());
  EXPECT_EQ(session.save_path(), path);
  EXPECT_EQ(contents(path), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
  // A file that came where none was is another program's.
  ListFileSession late(dir.file("late.v6m"));
  // The session was made while the name was free and has loaded nothing, so a file found there at
  // the save cannot be its own and must not be replaced.
  write_file(dir.file("late.v6m"), "theirs");
  EXPECT_EQ(late.save({"JN99JM"}).kind(), SaveOutcome::Kind::kSavedElsewhere);
  EXPECT_EQ(contents(dir.file("late.v6m")), "theirs");
}

TEST(ListFileConflict, TheCopyIsGuardedAsTheListFileIs) {
  const Change changes[] = {
      {"the copy edited",
       [](const ScratchDir&, const std::string& copy) {
         write_file(copy, "JN99JM\r\nJN99IM\r\n");
       }},
      {"a link to another file put in the copy's place",
       [](const ScratchDir& dir, const std::string& copy) {
         write_file(dir.file("system"), "root:x:0:0\n");
         fs::remove(copy);
         fs::create_symlink(dir.file("system"), copy);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ScratchDir dir;
    ListFileSession session(dir.file("zapiscl6.v6m"));
    BorderList list;
    const std::string copy = save_into_a_copy(session, dir, list);
    change.make(dir, copy);
    const std::string theirs = what_stands_at(copy);

    list.emplace_back("JN99JO");
    const SaveOutcome saved = session.save(list);
    EXPECT_EQ(saved.kind(), SaveOutcome::Kind::kSavedElsewhere);
    const std::string second = session.save_path();
    EXPECT_NE(second, copy);
    // The message names the first copy as the changed file, not the original list file: the guard
    // follows the path that the session last saved to.
    EXPECT_EQ(saved.text(), "Soubor \"" + copy +
                                "\" mezitím změnil jiný program. Hranice je uložena do \"" +
                                second + "\".");
    EXPECT_EQ(contents(second), format_list(list));
    EXPECT_EQ(what_stands_at(copy), theirs);
    if (fs::exists(dir.file("system"))) {
      EXPECT_EQ(contents(dir.file("system")), "root:x:0:0\n");
    }
  }
}

TEST(NewCopies, TakeOnlyNamesThatNothingHolds) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("file"), "theirs");
  fs::create_directory(dir.file("folder"));
  // The link's target does not exist, so a check that follows links would call the name free.
  // Writing through it would create "nowhere", which the comparison of names would show.
  fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  for (const char* name : {"file", "folder", "dangling"}) {
    SCOPED_TRACE(name);
    const std::set<std::string> before = dir.names();
    EXPECT_EQ(write_new_file(dir.file(name), "ours", {}).outcome, WriteResult::Outcome::kNameTaken);
    EXPECT_EQ(dir.names(), before) << "no temporary file left, no link followed";
  }
  EXPECT_EQ(contents(dir.file("file")), "theirs");

  // Windows ending at one moment, as at a shutdown, each write a rescue copy in the same second.
  ScratchDir state;
  ASSERT_TRUE(state.ok());
  // Set before the forks, so every child inherits it and the rescue copies go below this folder.
  ASSERT_EQ(::setenv("XDG_STATE_HOME", state.path().c_str(), 1), 0);
  constexpr int kWindows = 8;
  std::vector<pid_t> windows;
  // This pipe serves as a starting gate. Nothing is written to it: each child blocks in read until
  // the last write end is closed and then gets 0. That is why each child first closes its own copy
  // of the write end.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  for (int i = 0; i < kWindows; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char go;
      if (::read(start[0], &go, 1) != 0) _exit(3);
      std::string path;
      ListFileSession session(dir.file("zapiscl6.v6m"));
      // Each child saves the chain for its own number, 1 to 8, so a copy overwritten by another
      // window would be missing from the set compared below.
      _exit(session.save_rescue_copy(chain_east(1 + i), path).ok() ? 0 : 1);
    }
    windows.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);  // all start at once
  for (pid_t window : windows) {
    int status = 0;
    ASSERT_EQ(::waitpid(window, &status, 0), window);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::unsetenv("XDG_STATE_HOME");
  std::set<std::string> borders;
  for (const auto& entry : fs::directory_iterator(state.file("hranovo")))
    borders.insert(contents(entry.path()));
  std::set<std::string> expected;
  for (int i = 0; i < kWindows; ++i) expected.insert(format_list(chain_east(1 + i)));
  EXPECT_EQ(borders, expected) << "every border whole in a copy of its own";
}

TEST(RescueCopy, AFolderThatCannotBeMadeTellsWhy) {
  if (other_user() == nullptr) GTEST_SKIP() << "needs root and the user nobody to lack a right";
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // nobody may look in but not write
  const auto result = as_other_user([&]() -> std::string {
    // Set in the child, so the parent's environment stays as it was.
    if (::setenv("XDG_STATE_HOME", dir.path().c_str(), 1) != 0) return "no environment";
    std::string path;
    return ListFileSession(dir.file("zapiscl6.v6m")).save_rescue_copy({"JN99JM"}, path).text();
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, file_error(FileAction::kCreateFolder, dir.file("hranovo"), EACCES).text());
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
    // This removes the link and not its target. It is needed because create_symlink fails if the
    // name exists, as it does in the second round.
    fs::remove(link);
    write_file(target, "JN99JM\r\n");
    ASSERT_EQ(::chown(target.c_str(), c.target_owner, 0), 0);
    fs::create_symlink(target, link);
    // lchown changes the link itself; chown would follow it and change the owner of the target.
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, 0), 0);

    const Loaded loaded = loaddata2(link);
    EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, link, EACCES).text());
    EXPECT_FALSE(loaded.usable);
    EXPECT_EQ(savedata({"JN99JM", "JN99JN"}, link).text(),
              file_error(FileAction::kCreate, link, EACCES).text());
    EXPECT_EQ(contents(target), "JN99JM\r\n");
    // The refused save must not have replaced the link with a regular file either.
    EXPECT_TRUE(fs::is_symlink(link));
  }
  // Root's own link to root's own file is followed.
  ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  EXPECT_TRUE(savedata({"JN99JM", "JN99JN"}, link).ok());
  EXPECT_EQ(contents(target), "JN99JM\r\nJN99JN\r\n");
}

TEST(SuperuserAndLinks, NoLinkOfAnotherUserInAFolderNotTheirsIsFollowedOnTheWay) {
  const passwd* user = other_user();
  if (user == nullptr)
    GTEST_SKIP() << "needs root and the user nobody to make links of another user";
  const uid_t nobody = user->pw_uid;
  // Refusal is expected where the link's owner is neither root nor the owner of the folder that
  // holds it: nobody's link in root's folder is refused, while nobody's link in nobody's folder
  // and root's link in nobody's folder are followed.
  const struct {
    const char* what;
    uid_t folder_owner;  // of the folder that holds the link
    uid_t link_owner;
    bool through_root_link;  // reached through a link of root's to the folder link
    bool refused;
  } cases[] = {
      {"another user's link in root's folder", 0, nobody, false, true},
      {"the same, reached through root's own link", 0, nobody, true, true},
      {"another user's link in their own folder", nobody, nobody, false, false},
      {"root's link in another user's folder", nobody, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string mine = dir.file("mine");  // root's folder, with root's list file
    ASSERT_TRUE(fs::create_directory(mine));
    write_file(mine + "/f.v6m", "JN99JM\r\n");
    const std::string folder = dir.file("shared");
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, 0), 0);
    fs::create_symlink(mine, folder + "/link");
    ASSERT_EQ(::lchown((folder + "/link").c_str(), c.link_owner, 0), 0);
    std::string way = folder + "/link";
    // Root's own link would be followed by itself, but it leads to the folder link of the table's
    // row, so the rule has to hold for each link on the way and not just for the first.
    if (c.through_root_link) {
      fs::create_symlink(way, dir.file("root's link"));
      way = dir.file("root's link");
    }
    const std::string path = way + "/f.v6m";

    const Status saved = savedata({"JN99JM", "JN99JN"}, path);
    const Loaded loaded = loaddata2(path);
    const WriteResult copy = write_new_file(way + "/copy.v6m", "JN99JM\r\n", {});
    ListFileSession window(path);
    ASSERT_TRUE(window.lock().ok());
    // lock() succeeds in all four cases, as a run without a lock goes on, so only the lock file in
    // the real folder tells whether the link was followed. window is still in scope here, so its
    // lock file has not been removed yet.
    EXPECT_EQ(fs::exists(mine + "/f.v6m.lock"), !c.refused) << "the lock file";
    if (c.refused) {
      EXPECT_EQ(saved.text(), file_error(FileAction::kCreate, path, EACCES).text());
      EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, path, EACCES).text());
      EXPECT_EQ(copy.error.text(),
                file_error(FileAction::kCreate, way + "/copy.v6m", EACCES).text());
      EXPECT_EQ(contents(mine + "/f.v6m"), "JN99JM\r\n");
      EXPECT_EQ(fs::directory_iterator(mine)->path(), mine + "/f.v6m") << "nothing written";
    } else {
      EXPECT_TRUE(saved.ok()) << saved.text();
      EXPECT_TRUE(loaded.error.ok()) << loaded.error.text();
      EXPECT_EQ(copy.outcome, WriteResult::Outcome::kWritten) << copy.error.text();
    }
  }
}

TEST(AnotherUsersFile, IsReplacedOnlyWithTheUsersOwnPermissionAndKeepsItsOwner) {
  const passwd* user = other_user();
  if (user == nullptr) GTEST_SKIP() << "needs root and the user nobody to act as another user";
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  // nobody has to pass through this folder to reach the shared one, and mkdtemp makes it with mode
  // 0700.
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
      {"root's file, 0644", 0644, file_error(FileAction::kCreate, path, EACCES).text()},
      {"root's file that nobody may write, 0666, whose owner nobody cannot keep", 0666,
       file_error(FileAction::kCreate, path, EPERM).text()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path, "JN99JM\r\n");
    // Set explicitly, because the umask limits the mode of a new file, and in the second round the
    // file still has the mode of the first.
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // An optional without a value is unequal to any string, so a child that crashed fails here
    // too.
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
  // Root may write any file, so the save itself proves little. What counts is below: the file
  // replaced by root still has nobody as its user and group.
  EXPECT_TRUE(savedata({"JN99JM", "JN99JN", "JN99JO"}, path).ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user->pw_uid);
  EXPECT_EQ(st.st_gid, user->pw_gid);
  EXPECT_EQ(contents(path), "JN99JM\r\nJN99JN\r\nJN99JO\r\n");
}

// Makes every fsync of the descriptor fd fail with EIO in this process, for good.
bool fail_fsync_of(int fd) {
  // The arguments are 64 bits wide in seccomp_data, but a filter loads 32 bits at a time. On a
  // little-endian machine the offset of args[0] is that of its low half, which holds the
  // descriptor.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low word of args[0]");
  // A call other than fsync jumps 3 ahead to the allow. For fsync the first argument is loaded: if
  // it is fd, the next instruction returns EIO, otherwise the jump of 1 lands on the allow. The
  // flush of the file's own data, on another descriptor, thus still works.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return install_filter(filter);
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
    // The filter goes in before the save, with the number that the folder is going to get. Opening
    // anything between the dup above and savedata would shift the numbers, and another
    // descriptor's fsync would fail instead.
    if (!fail_fsync_of(next)) return std::string("no seccomp filter: ") + std::strerror(errno);
    return savedata({"JN99JM", "JN99JN"}, path).text();
  });
  ASSERT_TRUE(result.has_value());
  if (result->starts_with("no seccomp filter")) GTEST_SKIP() << *result;
  // The flush comes after the rename, so the new content may already stand at path. The test
  // therefore asks for the error and an otherwise empty folder, and does not check which content
  // is there.
  EXPECT_EQ(*result, file_error(FileAction::kCreate, path, EIO).text());
  EXPECT_EQ(dir.names(), std::set<std::string>{"zapiscl6.v6m"}) << "no temporary file left";
}

}  // namespace
}  // namespace hranovo
