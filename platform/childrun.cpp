// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/childrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/descriptor_posix.h"
#include "platform/fileerror.h"

// Runs a program with its input from /dev/null and collects its output and error text through two
// pipes. The parent starts the child, closes its own write ends, reads both pipes until they end
// or the time is up, and then waits for the child to learn how it ended.
extern char** environ;

namespace hranovo {

namespace {

// A pipe whose ends close themselves; both close on exec, so that only the child's copy, put in
// place by the spawn, stays open in it.
struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
  bool open() {
    int ends[2];
    // On failure errno is left as pipe2 set it, for the caller to turn into a reason.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read.reset(ends[0]);
    write.reset(ends[1]);
    return true;
  }
};

}  // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                   int seconds) {
  ChildRun run;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    run.error = system_reason(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies at 1 and 2 do not inherit close-on-exec, so they stay open in the program.
  posix_spawn_file_actions_adddup2(&actions, out.write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.write.get(), 2);
  std::vector<char*> argv;
  // argv only points into program and arguments, so both must stay unchanged until the spawn
  // returns.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number, so that value and not errno gives the reason.
  if (spawned != 0) {
    run.error = system_reason(spawned);
    return run;
  }
  // While the parent held a write end, its pipe would never report its end and the loop would run
  // to the deadline.
  out.write.reset();
  err.write.reset();

  // Both streams are read as they come, so that a child that fills one pipe is never stuck.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool timed_out = false;
  // poll passes over negative descriptors, so setting fd to -1 retires a stream.
  pollfd streams[2] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    const int ready = ::poll(streams, 2, static_cast<int>(left.count()));
    // The next round works out the time left anew, so signals do not stretch the limit.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, since a closed pipe may report POLLHUP without POLLIN.
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0)
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        streams[i].fd = -1;  // its end: the descriptor closes with its pipe
    }
  }
  if (timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the status, where the SIGKILL sent above would look like a crash.
  if (timed_out) {
    run.end = ChildRun::End::kTimedOut;
  } else if (WIFEXITED(status)) {
    run.end = ChildRun::End::kExited;
    run.exit_code = WEXITSTATUS(status);
  } else {
    run.end = ChildRun::End::kCrashed;
  }
  return run;
}

}  // namespace hranovo
