#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# light_start.sh SOURCE_DIR CLOSE_REQUEST: scripts/start.sh, run in a fresh copy of the project
# on a virtual display, builds only hranovo and hranovo-cli, says in a few lines where the border
# is kept, and opens the window with the border there; run again with arguments, it passes them
# to the window. Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
source=$1
close_request=$2

. "$(dirname "$0")/../../app/tests/testlib.sh"
needs Xvfb xdotool
fail() {
  echo "FAIL: $*"
  sed 's/^/  start.sh: /' "$work/out"
  exit 1
}

# The project's files as a clone has them, without any build.
mkdir "$work/project" "$work/home"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$work/project")

start_xvfb

: >"$work/out"
(
  cd "$work/project"
  exec env -u XDG_DATA_HOME -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
    scripts/start.sh
) >"$work/out" 2>&1 </dev/null &
start_pid=$!
ends_with_test "$start_pid"
wid=$(timeout 900 xdotool search --sync --onlyvisible \
  --name '^Hranovo - ' | head -1) || fail "no window appeared"

list="$work/home/.local/share/hranovo/zapiscl6.v6m"
[ "$(cat "$list" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] || fail "no border at $list"
grep -qF "$list" "$work/out" || fail "start.sh does not say where the border is"
[ "$(wc -l <"$work/out")" -le 4 ] || fail "start.sh printed $(wc -l <"$work/out") lines"
! grep -Eqi 'could not find|warning|error' "$work/out" || fail "start.sh printed a fault"
# The two programs and nothing else that links: no test, no benchmark.
built=$(cd "$work/project/build" && find . -type f -executable ! -path '*/CMakeFiles/*' | sort)
[ "$built" = "$(printf './app/hranovo\n./cli/hranovo-cli')" ] || fail "built: $built"

# And the manual pages, which man reads as they are.
for page in hranovo hranovo-cli; do
  text=$(MANWIDTH=100 man -l "$work/project/build/packaging/$page.1.gz" 2>/dev/null) ||
    fail "man -l build/packaging/$page.1.gz"
  for section in FILES ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "$page(1) has no $section"
  done
  ! grep -qF '???' <<<"$text" || fail "$page(1) has ??? for a character"
done

"$close_request" "$wid" || fail "the close request"
wait "$start_pid" || fail "the window ended with status $?"
echo "ok: start.sh built hranovo and hranovo-cli alone, in $(wc -l <"$work/out") lines of output," \
  "and opened the window with the border in ~/.local/share/hranovo"

# Arguments go to the window, here the folder for the border.
(
  cd "$work/project"
  exec env -u XDG_DATA_HOME -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
    scripts/start.sh --data-dir "$work/elsewhere"
) >"$work/out" 2>&1 </dev/null &
start_pid=$!
ends_with_test "$start_pid"
wid=$(timeout 120 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "no window appeared with --data-dir"
[ "$(cat "$work/elsewhere/zapiscl6.v6m" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] ||
  fail "start.sh --data-dir: no border in the folder named"
"$close_request" "$wid" || fail "the close request"
wait "$start_pid" || fail "the window started with --data-dir ended with status $?"
echo "ok: start.sh --data-dir DIR opened the window with the border in DIR"
