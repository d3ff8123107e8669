#!/usr/bin/env bash
# no_display.sh HRANOVO: started where there is no display, or one that cannot be reached, the
# program ends with status 1 and one sentence telling how to run it, and writes no file.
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
  [ "$(grep -c "^$work/hranovo: " "$work/err")" -eq 1 ] || fail "$name: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output"
  [ ! -e "$work/zapiscl6.v6m" ] || fail "$name: wrote the list file"
  echo "ok: $name: $(grep "^$work/hranovo: " "$work/err")"
}

check "no display" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
check "display that cannot be reached" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9876
