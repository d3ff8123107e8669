# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests of the programs: a scratch folder $work, processes that end with
# the test, waits with a deadline, the tools a test needs, and a virtual X display of its own.

work=$(mktemp -d)
pids_to_end=()
end_test() {
  local pid
  for pid in "${pids_to_end[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap end_test EXIT

# fail TEXT: ends the test as failed, with what the program said on stderr ($work/stderr) below
# the reason. A test that keeps the program's words elsewhere defines its own.
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr"
  exit 1
}

# ends_with_test PID: the process PID is ended, if it still runs, when the test ends.
ends_with_test() { pids_to_end+=("$1"); }

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false when it has not
# after SECONDS seconds.
wait_until() {
  local tries=$(($1 * 20)) i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# needs TOOL...: skips the test (exit 77) when a tool is not installed.
needs() {
  local tool
  for tool; do command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }; done
}

# start_xvfb: a 1024 x 768 X display of its own (Xvfb picks a free number), in DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  ends_with_test $!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
}
