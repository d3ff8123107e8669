#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# box_centring_xvfb.sh HRANOVO OUTER_FRAME CLOSE_REQUEST: shows the program's message, error and
# question boxes on virtual X displays of 1024 x 768 and 1920 x 1080, with no window manager and with each
# of openbox, fluxbox and icewm, and checks that every box's outer frame, title bar included, as
# the window manager reports it, is centred on the screen within one pixel. A window manager that
# is not installed is skipped with a note; exits 77 (skipped) when Xvfb, xdotool or xprop is
# missing.
set -euo pipefail
program=$1
outer_frame=$2
close_request=$3

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
stop() {  # stop PID: ends a process this script started, and kills it if SIGTERM does not
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  (sleep 2 && kill -KILL "$1" 2>/dev/null) &
  local killer=$!
  wait "$1" 2>/dev/null || true
  kill "$killer" 2>/dev/null || true
  wait "$killer" 2>/dev/null || true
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

# Starts a display of width x height ($1, $2) and the window manager $3 ("none" for none).
start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
  [ "$3" = none ] && return 0
  # The window managers keep their settings under HOME.
  HOME="$work/home" "$3" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # Ready once it names itself on the root window, as every one of them does.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "$3 did not start: $(cat "$work/wm.log")"
}

# Waits for a box of the program, checks that its outer frame comes to stand centred on the
# screen of width x height ($1, $2), and dismisses it with the Return key. $3 names the box; with
# a fourth argument and a window manager, the box is first moved away as a user would move it,
# and must stay where it was put.
check_box() {
  local box outer x y w h source
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
    fail "$3 did not appear"
  # A window manager frames a window a moment after it maps, and the box then takes its place.
  for _ in $(seq 50); do
    outer=$("$outer_frame" "$box") || fail "$3 was gone before it could be measured"
    read -r x y w h source <<<"$outer"
    # With a window manager, only the frame that it reports counts.
    if [ "$wm" = none ] || [ "$source" = extents ]; then
      (((2 * x + w - $1) ** 2 <= 4 && (2 * y + h - $2) ** 2 <= 4)) && break
    fi
    sleep 0.1
  done
  (((2 * x + w - $1) ** 2 <= 4 && (2 * y + h - $2) ** 2 <= 4)) ||
    fail "$3: outer frame ${w}x$h at $x,$y ($source), centre $((2 * x + w))/2,$((2 * y + h))/2," \
      "not $1/2,$2/2"
  echo "  $3: ${w}x$h at $x,$y ($source)"
  if [ $# -eq 4 ] && [ "$wm" != none ]; then
    xdotool windowmove --sync "$box" 40 60
    sleep 0.5
    read -r x y w h source <<<"$("$outer_frame" "$box")"
    (((2 * x + w - $1) ** 2 > 4)) || fail "$3 went back to the centre after it was moved"
  fi
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^hranovo$' | grep -qx "$box" || return 0
    sleep 0.1
  done
  fail "$3 did not close"
}

wait_for_end() {  # wait_for_end WHAT: the program must end by itself
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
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
    check_box "$width" "$height" "error box at the close" "then moved"
    check_box "$width" "$height" "question at the close"
    chmod 0644 "$list"
    "$close_request" "$window" || fail "the second close request could not be sent"
    wait_for_end "after the close"
    stop_all
  done
done
echo "ok: every box centred on every display and window manager tried"
