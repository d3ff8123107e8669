#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# boxes_centred_xvfb.sh HRANOVO CLOSE_REQUEST: shows the program's message, error and question
# boxes on virtual X displays of 1024 x 768 and 1920 x 1080, with no window manager and with each
# of openbox, fluxbox and icewm, and checks that every box, with the frame and title bar the window
# manager reports, comes to stand centred on the screen within 16 pixels on each axis, the height
# of a title bar, in which a person sees it centred. A window manager that is not installed is
# skipped with a note; exits 77 (skipped) when Xvfb, xdotool, xwininfo or xprop is missing.
set -euo pipefail
program=$1
close_request=$2
tolerance=16

for tool in Xvfb xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
stop() {  # stop PID: ends a process this script started and waits for its end
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  wait "$1" 2>/dev/null || true
}
stop_all() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  app_pid= wm_pid= xvfb_pid=
}
trap 'stop_all; rm -rf "$work"' EXIT
where=
fail() {
  echo "FAIL ($where): $*"
  [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr"
  exit 1
}

# Starts a display of width x height ($1, $2) and the window manager $3 ("none" for none), in up
# to three attempts: on a machine that many tests share, an X server now and then goes away or
# cannot be reached just after it started, which is no fault of the program's.
start_display() {
  local attempt
  for attempt in 1 2 3; do
    try_display "$@" && return 0
    echo "  (attempt $attempt: $problem; Xvfb said: $(tr '\n' ' ' <"$work/xvfb.log"))"
    stop "$wm_pid"
    stop "$xvfb_pid"
    wm_pid= xvfb_pid=
  done
  fail "no display with $3: $problem"
}

# One attempt of start_display; false, with the reason in problem, when it failed.
try_display() {
  problem=
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { problem="Xvfb did not start"; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  # The display answers before a window manager or the program is started on it.
  for _ in $(seq 300); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  xwininfo -root >/dev/null 2>&1 || { problem="Xvfb on $DISPLAY does not answer"; return 1; }
  [ "$3" = none ] && return 0
  # The window managers keep their settings under HOME.
  HOME="$work/home" "$3" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # Ready once it names itself on the root window, as every one of them does.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  problem="$3 did not start on $DISPLAY: $(tr '\n' ' ' <"$work/wm.log")"
  return 1
}

# outer_frame WINDOW: prints "X Y WIDTH HEIGHT" of the window with the frame that its window
# manager reports around it (none without a window manager); fails when the window is gone.
outer_frame() {
  local info x y w h l=0 r=0 t=0 b=0 extents
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  w=$(awk '$1 == "Width:" { print $2 }' <<<"$info")
  h=$(awk '$1 == "Height:" { print $2 }' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= //p')
  [ -n "$extents" ] && IFS=', ' read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Waits for a box of the program, checks that it comes to stand centred on the screen of width x
# height ($1, $2), and dismisses it with the Return key. $3 names the box.
check_box() {
  local box frame x y w h dx dy
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
    fail "$3 did not appear"
  # A window manager frames a window a moment after it maps, and the box then takes its place.
  for _ in $(seq 200); do
    frame=$(outer_frame "$box") || fail "$3 was gone before it could be measured"
    read -r x y w h <<<"$frame"
    dx=$(((2 * x + w - $1) / 2)) dy=$(((2 * y + h - $2) / 2))
    ((dx * dx <= tolerance * tolerance && dy * dy <= tolerance * tolerance)) && break
    sleep 0.1
  done
  ((dx * dx <= tolerance * tolerance && dy * dy <= tolerance * tolerance)) ||
    fail "$3: ${w}x$h at $x,$y, $dx,$dy px from the centre of the screen"
  echo "  $3: ${w}x$h at $x,$y, $dx,$dy px from the centre"
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^hranovo$' | grep -qx "$box" || return 0
    sleep 0.1
  done
  fail "$3 did not close"
}

wait_for_end() {  # wait_for_end WHAT: the program must end by itself
  for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "$1: the program is still running"
  wait "$app_pid" || true
  app_pid=
}

cp "$program" "$work/hranovo"
list="$work/zapiscl6.v6m"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

for screen in 1024x768 1920x1080; do
  width=${screen%x*}
  height=${screen#*x}
  for wm in none openbox fluxbox icewm; do
    where="$wm on $screen"
    if [ "$wm" != none ] && ! command -v "$wm" >/dev/null; then
      echo "skipped: $wm is not installed"
      continue
    fi
    echo "$where:"
    rm -rf "$work/home" "$list"
    mkdir "$work/home"
    start_display "$width" "$height" "$wm"

    # The boxes of a faulty list file, shown before the main window.
    printf 'jn99jm\r\n' >"$list"
    "$work/hranovo" 2>"$work/stderr" &
    app_pid=$!
    for box in 1 2 3; do check_box "$width" "$height" "start-up message box $box"; done
    wait_for_end "after the faulty file"

    # A directory in the list file's place: the error box at start-up, and the program ends.
    rm -f "$list"
    mkdir "$list"
    "$work/hranovo" 2>"$work/stderr" &
    app_pid=$!
    check_box "$width" "$height" "start-up error box"
    wait_for_end "after the start-up error"
    rmdir "$list"

    # A list file that cannot be written at the close: the error box and the question over the
    # main window, whose default keeps it open; the close goes through once the file can be
    # written again.
    "$work/hranovo" 2>"$work/stderr" &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
      fail "no main window appeared"
    chmod 0444 "$list"
    "$close_request" "$window" || fail "the close request could not be sent"
    check_box "$width" "$height" "error box at the close"
    check_box "$width" "$height" "question at the close"
    chmod 0644 "$list"
    "$close_request" "$window" || fail "the second close request could not be sent"
    wait_for_end "after the close"
    stop_all
  done
done
echo "ok: every box centred on every display and window manager tried"
