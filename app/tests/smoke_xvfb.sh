#!/usr/bin/env bash
# smoke_xvfb.sh HRANOVO CLOSE_REQUEST: runs the real program on a virtual 1024 x 768 X display
# with no window manager, draws a border with the pointer, closes the window as a close button
# does, ends a second run with SIGTERM, and checks the list file's bytes after each; a third run
# over a faulty list file must show its boxes before the window and leave the file alone.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
program=$1
close_request=$2

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr"
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

cp "$program" "$work/hranovo"
list="$work/zapiscl6.v6m"

# The list file of a border running east from the start locator, $1 entries long.
chain_east() {
  local letters=JKLMNOPQRSTUVWX
  for ((i = 0; i < $1; i++)); do printf 'JN99%sM\r\n' "${letters:i:1}"; done
}
expect_list() {  # expect_list N WHEN
  cmp -s "$list" <(chain_east "$1") || fail "$2: the list file is not the $1-entry chain: $(od -c "$list" | head -5)"
}

# Starts the program and waits for its window; sets wid, left and top (the client area).
start() {
  "$work/hranovo" 2>"$work/stderr" &
  app_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
    fail "no window appeared"
  sleep 0.5  # let the program take its first events
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  left=$X
  top=$Y
  # No window manager: no frame, so the client area is the outer size.
  [ "$X,$Y" = "1,1" ] || fail "window at $X,$Y, not 1,1"
  [ "${WIDTH}x$HEIGHT" = "740x670" ] || fail "window ${WIDTH}x$HEIGHT, not 740x670"
}

# Screen position of the centre of cell ($1, $2): the image lies at (5, 40) in the client area,
# and cells are 5 pixels on a screen of 1024 x 768.
cell() { echo $((left + 5 + ($1 - 1) * 5 + 3)) $((top + 40 + ($2 - 1) * 5 + 3)); }
# Clicks come apart by more than the double-click time unless a double-click is meant.
click_cell() {
  xdotool mousemove --sync $(cell "$1" "$2") click 1
  sleep 0.6
}

wait_for_end() {  # wait_for_end WHAT: the program must end by itself, with status 0
  local status=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "$1: the program is still running"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# 1. No file: the start locator is written at once; a chain east, saved at length 5.
start
[ "$(xdotool getwindowname "$wid")" = "Hranovo - pomocný program pro tvorbu hranic republik pomocí lokátorů.$(printf '%64s' '')verze 2" ] ||
  fail "caption: $(xdotool getwindowname "$wid")"
expect_list 1 "at start-up"
for column in 83 84 85 86; do click_cell "$column" 60; done
expect_list 5 "after the fifth entry"
xdotool mousemove --sync $(cell 87 60) click --repeat 2 --delay 80 1  # one click, not two
sleep 0.6
xdotool mousemove --sync $(cell 88 60) click 3  # the right button edits nothing
sleep 0.6
# A drag off the window and a release there: no click.
xdotool mousemove --sync $(cell 88 60) mousedown 1 mousemove --sync 900 400 mouseup 1
sleep 0.6
# Pressed on a cell that does not touch, released on one that does: the release cell counts.
xdotool mousemove --sync $(cell 89 60) mousedown 1 mousemove --sync $(cell 88 60) mouseup 1
sleep 0.6
expect_list 5 "before closing"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the close"
expect_list 7 "after the close"

# 2. The saved list is loaded again; SIGTERM writes it as a close does.
start
click_cell 89 60
kill -TERM "$app_pid"
wait_for_end "after SIGTERM"
expect_list 8 "after SIGTERM"

# 3. A faulty list file: three boxes while no main window shows, then a short run without a save.
printf 'jn99jm\r\n' >"$list"
"$work/hranovo" 2>"$work/stderr" &
app_pid=$!
for box in 1 2 3; do
  box_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
    fail "message box $box did not appear"
  if xdotool search --onlyvisible --name '^Hranovo - ' >/dev/null; then
    fail "the main window shows with message box $box"
  fi
  xdotool windowfocus --sync "$box_wid" key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^hranovo$' | grep -qx "$box_wid" || break
    sleep 0.1
  done
done
wait_for_end "after the faulty file"
[ "$(cat "$list")" = "$(printf 'jn99jm\r\n')" ] || fail "the faulty list file was written"

echo "ok: border drawn, saved at length 5, on close and on SIGTERM; faulty file left alone"
