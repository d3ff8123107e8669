#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# wayland.sh HRANOVO: in a Wayland session with XWayland (Weston's headless backend, no screen),
# the window starts natively on Wayland, as an X11 client of XWayland, and with whatever platform
# Qt picks for such a session; each time its start-up writes the first list file, and a signal
# ends it with status 0. Exits 77 (skipped) when weston or Xwayland is missing.
set -euo pipefail
program=$1

. "$(dirname "$0")/testlib.sh"
needs weston Xwayland
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  program: /' "$work/err"
  sed 's/^/  weston: /' "$work/weston.log" | tail -n 15
  exit 1
}

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
weston --backend=headless-backend.so --socket=wayland-hranovo --xwayland --idle-time=0 \
  >"$work/weston.log" 2>&1 </dev/null &
ends_with_test $!
x_display=
for _ in $(seq 100); do
  x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
  [ -S "$XDG_RUNTIME_DIR/wayland-hranovo" ] && [ -n "$x_display" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/wayland-hranovo" ] && [ -n "$x_display" ] || fail "weston did not start"

# The session as a desktop sets it up.
export WAYLAND_DISPLAY=wayland-hranovo DISPLAY=$x_display XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM

starts() {  # starts WHAT ENV-ARGS...: the window starts and ends as a signal asks
  local what=$1
  shift
  rm -rf "$work/data"
  env "$@" "$program" --data-dir "$work/data" 2>"$work/err" &
  app_pid=$!
  ends_with_test "$app_pid"
  for _ in $(seq 150); do [ -s "$work/data/zapiscl6.v6m" ] && break; sleep 0.1; done
  [ "$(cat "$work/data/zapiscl6.v6m" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] ||
    fail "$what: the window did not start"
  sleep 1  # the window is shown and takes its first events
  kill -0 "$app_pid" 2>/dev/null || fail "$what: the window ended by itself"
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$what: exit status $status"
  ! grep -Eq 'cannot be opened|Could not (find|load)' "$work/err" || fail "$what: platform fault"
  echo "ok: $what$( [ -s "$work/err" ] && printf "; it said: %s" "$(tr "\n" " " <"$work/err")")"
}

starts "natively on Wayland" QT_QPA_PLATFORM=wayland
starts "on XWayland" QT_QPA_PLATFORM=xcb
starts "with the platform Qt picks in a Wayland session"
# On XWayland the window is an X11 window like any other.
env QT_QPA_PLATFORM=xcb "$program" --data-dir "$work/data" 2>"$work/err" &
ends_with_test $!
if command -v xdotool >/dev/null; then
  timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' >/dev/null ||
    fail "no window on XWayland"
  echo "ok: the window shows on XWayland"
fi
