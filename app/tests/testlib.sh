# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests of the programs: a scratch folder $work, processes that end with
# the test, waits with a deadline, the tools a test needs, a virtual X display of its own, and the
# chain of cells east of the start locator with the check that a window's map shows it.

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

# chain_east N: the list file of a border running east from the start locator, N entries long.
chain_east() {
  local letters=JKLMNOPQRSTUVWX i
  for ((i = 0; i < $1; i++)); do printf 'JN99%sM\r\n' "${letters:i:1}"; done
}

# map_shows N: the picture of the window $wid (taken by $window_image) holds, pixel for pixel,
# what "$cli render -s 5" draws for the N-entry chain (found by the script $map_offset); sets
# map_left and map_top, where the map lies in the window.
map_shows() {
  chain_east "$1" >"$work/expected.v6m"
  "$cli" render -s 5 "$work/expected.v6m" "$work/expected.png" >/dev/null
  "$window_image" "$wid" >"$work/window.ppm" || return 1
  local offset
  offset=$(python3 "$map_offset" "$work/window.ppm" "$work/expected.png") || return 1
  read -r map_left map_top <<<"$offset"
}
