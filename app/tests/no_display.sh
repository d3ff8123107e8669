#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# no_display.sh HRANOVO: started where there is no display, or one that cannot be reached, the
# program ends with status 1 and one sentence telling how to run it and how to get a picture of
# the border without a display, and writes no file. Where the platform plugin asked for is not
# installed, Qt's own words say so instead.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/hranovo"

fail() { echo "FAIL: $*"; exit 1; }

check() {  # check NAME ENV-ARGS...: runs the program under env ENV-ARGS and checks its end
  local name=$1
  shift
  env "$@" "$work/hranovo" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
  grep -q 'xvfb-run' "$work/err" || fail "$name: no hint how to run it: $(cat "$work/err")"
  grep -q '"hranovo-cli render"' "$work/err" || fail "$name: no hint for a picture: $(cat "$work/err")"
  [ "$(grep -c "^$work/hranovo: " "$work/err")" -eq 1 ] || fail "$name: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output"
  [ ! -e "$work/zapiscl6.v6m" ] || fail "$name: wrote the list file"
  echo "ok: $name: $(grep "^$work/hranovo: " "$work/err")"
}

check "no display" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
check "display that cannot be reached" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9876

# A platform plugin that is not installed: Qt's messages name it and the plugins there are.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplatform "$work/hranovo" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "missing plugin: exit status $status, not 1"
grep -q 'Could not find the Qt platform plugin "nosuchplatform"' "$work/err" ||
  fail "missing plugin: Qt's message is not shown: $(cat "$work/err")"
grep -q 'Available platform plugins are: .*xcb' "$work/err" ||
  fail "missing plugin: the plugins there are not listed: $(cat "$work/err")"
! grep -q 'cannot be opened' "$work/err" || fail "missing plugin: blamed on the display"
[ ! -e "$work/zapiscl6.v6m" ] || fail "missing plugin: wrote the list file"
echo "ok: missing plugin: $(head -1 "$work/err")"
