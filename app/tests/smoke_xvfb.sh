#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# smoke_xvfb.sh HRANOVO CLOSE_REQUEST WINDOW_PIXEL: runs the real program on a virtual 1024 x 768
# X display with no window manager, draws a border with the pointer, closes the window as a close
# button does, ends a second run with SIGTERM, and checks the list file's bytes after each; a
# third run over a faulty list file must show its boxes before the window, leave the file alone
# and end with status 1; a fourth changes the border with Shift+click, Ctrl+click, Ctrl+Z,
# Ctrl+Y, Ctrl+Shift+Z and Space and Enter with Shift and Ctrl, each change saved at once when it
# is of several entries, and shows the box of keys on F1 and ?. Every step waits for what it expects to see (the window mapped and placed, a cell drawn
# on the screen, the file written, the program ended) instead of for a fixed time.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
program=$1
close_request=$2
window_pixel=$3

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  # Both are waited for, so that nothing writes into the folder while it is removed.
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr"
  exit 1
}
# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false when it has not
# after SECONDS seconds.
wait_until() {
  local tries=$(($1 * 20))
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# A display of its own: Xvfb picks a free number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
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
list_is() { cmp -s "$list" <(chain_east "$1"); }
expect_list() {  # expect_list N WHEN
  list_is "$1" || fail "$2: the list file is not the $1-entry chain: $(od -c "$list" | head -5)"
}
wait_for_list() {  # wait_for_list N WHEN: the program writes the N-entry chain
  wait_until 10 list_is "$1" ||
    fail "$2: the list file did not become the $1-entry chain: $(od -c "$list" | head -5)"
}

# The map image lies at (5, 40) in the client area, and cells are 5 pixels on a screen of
# 1024 x 768. Screen position of the centre of cell ($1, $2):
cell() { echo $((left + 5 + ($1 - 1) * 5 + 3)) $((top + 40 + ($2 - 1) * 5 + 3)); }
# The colour the window shows at the top-left painted pixel of cell ($1, $2), off the border
# line, which runs through the cells' centres.
colour_of() { "$window_pixel" "$wid" $((5 + ($1 - 1) * 5 + 1)) $((40 + ($2 - 1) * 5 + 1)); }
is_last() { [ "$(colour_of "$1" "$2")" = "255 0 0" ]; }  # the border's last cell is red
wait_for_last() {  # wait_for_last COLUMN ROW WHEN: the screen shows the cell as the last one
  wait_until 10 is_last "$1" "$2" ||
    fail "$3: cell $1, $2 is not shown as the last one: $(colour_of "$1" "$2")"
}

placed() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "1,1 740x670" ]
}
# Starts the program and waits for its window, placed at the screen's corner, to show the map
# with the border ending at cell ($1, $2); sets wid, left and top (the client area's corner).
start() {
  "$work/hranovo" 2>"$work/stderr" &
  app_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
    fail "no window appeared"
  # No window manager: no frame, so the client area is the outer size.
  wait_until 10 placed || fail "window at $X,$Y sized ${WIDTH}x$HEIGHT, not at 1,1 sized 740x670"
  left=$X
  top=$Y
  wait_for_last "$1" "$2" "at start-up"
}

# The window system makes a press that follows the last one within the double-click time (400 ms)
# the second of a double-click, so presses meant as clicks of their own come this far apart. This
# paces the input; it waits for nothing in the program.
pace() { sleep 0.5; }
# A click that appends cell ($1, $2), and the wait until the screen shows it.
append_cell() {
  pace
  xdotool mousemove --sync $(cell "$1" "$2") click 1
  wait_for_last "$1" "$2" "after a click on cell $1, $2"
}

ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for_end() {  # wait_for_end WHAT [STATUS]: the program must end by itself, with STATUS (0)
  local status=0
  wait_until 10 ended || fail "$1: the program is still running"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq "${2-0}" ] || fail "$1: exit status $status"
}

# 1. No file: the start locator is written at once; a chain east, saved at length 5.
start 82 60
[ "$(xdotool getwindowname "$wid")" = "Hranovo - pomocný program pro tvorbu hranic republik pomocí lokátorů.$(printf '%64s' '')verze 2" ] ||
  fail "caption: $(xdotool getwindowname "$wid")"
expect_list 1 "at start-up"
for column in 83 84 85 86; do append_cell "$column" 60; done
wait_for_list 5 "after the fifth entry"
pace
xdotool mousemove --sync $(cell 87 60) click --repeat 2 --delay 80 1  # one click, not two
wait_for_last 87 60 "after a double-click"
# What edits nothing here would show at the end: a click on 88 from any of these makes the click
# after them take 88 back, and the border after the close one entry short.
pace
xdotool mousemove --sync $(cell 88 60) click 3  # the right button edits nothing
pace
# A drag off the window and a release there: no click.
xdotool mousemove $(cell 88 60) mousedown 1 mousemove 900 400 mouseup 1
pace
# Pressed on a cell that does not touch, released on one that does: the release cell counts.
xdotool mousemove --sync $(cell 89 60) mousedown 1 mousemove --sync $(cell 88 60) mouseup 1
wait_for_last 88 60 "after a press on 89 and a release on 88"
expect_list 5 "before closing"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the close"
expect_list 7 "after the close"

# 2. The saved list is loaded again; SIGTERM writes it as a close does, once the click is shown.
start 88 60
append_cell 89 60
kill -TERM "$app_pid"
wait_for_end "after SIGTERM"
expect_list 8 "after SIGTERM"

# 3. A faulty list file: three boxes while no main window shows, then a short run without a save.
box_gone() { ! xdotool search --onlyvisible --name '^hranovo$' | grep -qx "$1"; }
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
  wait_until 10 box_gone "$box_wid" || fail "message box $box stays after Return"
done
wait_for_end "after the faulty file" 1
[ "$(cat "$list")" = "$(printf 'jn99jm\r\n')" ] || fail "the faulty list file was written"

# 4. Changes of several entries at once, undo and redo, from the mouse and the keyboard.
chain_east 5 >"$list"
start 86 60
# change WHAT COLUMN ROW ENTRIES: after WHAT the screen shows the border ending at cell (COLUMN,
# ROW), and the list file holds the chain east of ENTRIES entries.
change() {
  wait_for_last "$2" "$3" "after $1"
  wait_for_list "$4" "after $1"
}
pace
xdotool mousemove --sync $(cell 90 60) keydown shift click 1 keyup shift
change "a Shift+click" 90 60 9
pace
xdotool mousemove --sync $(cell 87 60) keydown ctrl click 1 keyup ctrl
change "a Ctrl+click" 87 60 6
xdotool windowfocus --sync "$wid"
xdotool key ctrl+z
change "Ctrl+Z" 90 60 9
xdotool key ctrl+y
change "Ctrl+Y" 87 60 6
xdotool key ctrl+z
change "Ctrl+Z again" 90 60 9
xdotool key ctrl+shift+z
change "Ctrl+Shift+Z" 87 60 6
# At the keyboard pointer, which the mouse left on the cell: Shift+Enter stretches to it,
# Ctrl+Space cuts back to it.
xdotool mousemove --sync $(cell 89 62) key shift+Return
wait_for_last 89 62 "after Shift+Enter"
wait_until 10 cmp -s "$list" <(chain_east 6; printf 'JN99PL\r\nJN99QK\r\n') ||
  fail "after Shift+Enter: the list file is $(od -c "$list" | head -5)"
xdotool mousemove --sync $(cell 84 60) key ctrl+space
change "Ctrl+Space" 84 60 3
# F1 and ? each show the box of keys and clicks over the window; Return closes it.
for key in F1 question; do
  xdotool key "$key"
  box_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
    fail "no box of keys on $key"
  xdotool windowfocus --sync "$box_wid" key Return
  wait_until 10 box_gone "$box_wid" || fail "the box of keys stays after Return"
done
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the changes"
expect_list 3 "after the changes"

echo "ok: border drawn, saved at length 5, on close and on SIGTERM; faulty file left alone;" \
  "stretch, cut, undo and redo from the mouse and the keys; the box of keys"
