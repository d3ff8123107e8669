// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signalexit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

// The wait status of a child process that runs body and then ends with 0.
int status_of_child(const std::function<void()>& body) {
  // The signal has to end a process, so body runs in a forked copy, and the wait status tells the
  // test how that copy ended.
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(SignalExit, AnEndSignalRemovesTheNamedFilesAndEndsWith128PlusItsNumber) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    // Written anew each round, since the round before removed two of the three.
    write_file(dir.file("kept"), "k");
    write_file(dir.file("removed"), "r");
    write_file(dir.file("also removed"), "r");
    const int status = status_of_child([&] {
      exit_on_end_signals();
      // The object for "kept" is destroyed before the signal, which disarms its slot, so that file
      // must survive.
      const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      { const RemovedAtSignalExit ended(folder, "kept"); }
      const RemovedAtSignalExit pending(folder, "removed");
      const RemovedAtSignalExit also(dir.file("also removed"));
      ::raise(signal_number);
    });
    // The handler calls _exit, so this is a normal exit, for SIGTERM with 128 + 15 = 143; the
    // signal's default action would make WIFEXITED false.
    ASSERT_TRUE(WIFEXITED(status)) << signal_number;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_TRUE(std::filesystem::exists(dir.file("kept"))) << signal_number;
    EXPECT_FALSE(std::filesystem::exists(dir.file("removed"))) << signal_number;
    EXPECT_FALSE(std::filesystem::exists(dir.file("also removed"))) << signal_number;
  }
}

TEST(SignalExit, ASignalWhileHeldOffComesAsTheHoldEndsAndRemovesWhatWasMadeMeanwhile) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const int status = status_of_child([&] {
    exit_on_end_signals();
    // Declared outside the hold, so that it still names the file when the waiting signal arrives
    // in held_off's destructor.
    std::optional<RemovedAtSignalExit> pending;
    {
      const EndSignalsHeldOff held_off;
      ::raise(SIGTERM);
      // Still here: the file is made and named before the signal ends the process.
      write_file(dir.file("made"), "m");
      pending.emplace(dir.file("made"));
      { const EndSignalsHeldOff nested; }
      // nested found the signals already held off and releases none of them, so SIGTERM still
      // waits and this write happens.
      write_file(dir.file("after the nested hold"), "n");
    }
    write_file(dir.file("after the hold"), "a");
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(dir.file("made")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("after the nested hold")))
      << "an inner hold lets nothing through";
  EXPECT_FALSE(std::filesystem::exists(dir.file("after the hold")));
}

TEST(SignalExit, ASignalInheritedAsIgnoredStaysIgnored) {
  const int status = status_of_child([] {
    std::signal(SIGHUP, SIG_IGN);
    exit_on_end_signals();
    ::raise(SIGHUP);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // The 0 comes from the _exit in status_of_child, so raise returned; the handler would have given
  // 128 + 1 = 129.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace hranovo
