// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/childrun.h"

#include <gtest/gtest.h>

#include <chrono>

namespace hranovo {
namespace {

// Runs real shell children through run_child and checks each way a run can end: by itself, at the
// time limit, by a signal, or without having started.
TEST(RunChild, GivesTheOutputsAndTheExitStatusAndPassesBytesUnchanged) {
  const std::string bytes = "n\xff\xe9-\x80";  // no UTF-8
  // The shell takes the word after the script as $0, so bytes arrives as $1.
  const ChildRun run =
      run_child("/bin/sh",
                {"-c", "printf '%s' \"$1\"; printf 'to err' >&2; read x; exit 3", "sh", bytes}, 10);
  EXPECT_EQ(run.end, ChildRun::End::kExited);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.out, bytes);  // and standard input was at its end: read did not wait
  EXPECT_EQ(run.err, "to err");
}

TEST(RunChild, KillsAChildThatRunsPastTheLimit) {
  const auto start = std::chrono::steady_clock::now();
  // exec puts sleep into the shell's own process, so after the kill no second process is left
  // holding the output pipe open.
  const ChildRun run = run_child("/bin/sh", {"-c", "printf begun; exec sleep 30"}, 1);
  EXPECT_EQ(run.end, ChildRun::End::kTimedOut);
  EXPECT_EQ(run.out, "begun");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunChild, SaysWhyAProgramCouldNotBeStarted) {
  const ChildRun run = run_child("/nonexistent/hranovo-cli", {}, 10);
  EXPECT_EQ(run.end, ChildRun::End::kNotStarted);
  EXPECT_EQ(run.error, "No such file or directory");
  // $$ is the shell's own process number, so a signal ends it and no exit code exists.
  EXPECT_EQ(run_child("/bin/sh", {"-c", "kill -KILL $$"}, 10).end, ChildRun::End::kCrashed);
}

}  // namespace
}  // namespace hranovo
