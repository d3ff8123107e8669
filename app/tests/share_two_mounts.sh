#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# share_two_mounts.sh HRANOVO: one folder mounted twice with bindfs, as a share that two machines
# mount: locks taken through one mount are not seen through the other, and file attributes are
# cached. A window on the second mount, started while one runs on the first, is refused with the
# holder's machine named (status 1, nothing written), in 20 runs of 20; the first then saves and
# ends as usual. Exits 77 (skipped) without root, bindfs or FUSE.
set -uo pipefail
program=$1
. "$(dirname "$0")/testlib.sh"
needs bindfs fusermount
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting with bindfs needs root here"; exit 77; }
[ -c /dev/fuse ] || { echo "SKIP: no FUSE device /dev/fuse"; exit 77; }

mkdir "$work/share" "$work/one" "$work/two"
bindfs "$work/share" "$work/one" 2>"$work/bindfs.err" &&
  bindfs "$work/share" "$work/two" 2>>"$work/bindfs.err" ||
  { echo "SKIP: bindfs cannot mount: $(cat "$work/bindfs.err")"; fusermount -u "$work/one" 2>/dev/null; exit 77; }
# The windows end before the mounts they use go.
unmount_and_end() {
  local pid
  for pid in "${pids_to_end[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  fusermount -u "$work/one"
  fusermount -u "$work/two"
  end_test
}
trap unmount_and_end EXIT

border=$(printf 'JN99JM\r\nJN99KM\r')
printf '%s\n' "$border" >"$work/share/zapiscl6.v6m"
machine=$(hostname)

# start MOUNT NAME: the program on the list file in MOUNT, its standard error in $work/NAME.err;
# sets pid.
start() {
  QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state" "$program" --data-dir "$work/$1" \
    2>"$work/$2.err" &
  pid=$!
  ends_with_test "$pid"
}
catches_term() { (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0) & 0x4000 )); }
# A window is up on the share once its lock file names it: machine, process id, start.
holds_the_share() { [ "$(sed -n 2p "$work/share/zapiscl6.v6m.lock" 2>/dev/null)" = "$1" ]; }
told() { grep -qxF "$2" "$work/$1.err"; }

refused="hranovo: Soubor \"$work/two/zapiscl6.v6m\" už má otevřený jiný Hranovo na počítači \"$machine\"."
for run in $(seq 1 20); do
  start one first
  first=$pid
  wait_until 30 catches_term "$first" && wait_until 30 holds_the_share "$first" ||
    fail "run $run: the first window did not come up: $(cat "$work/first.err")"
  start two second
  second=$pid
  # The refusal's box shows while its text is told; an end signal dismisses it.
  wait_until 30 told second "$refused" ||
    fail "run $run: the second window was not refused: $(cat "$work/second.err")"
  kill -TERM "$second"
  status=0
  wait "$second" || status=$?
  [ "$status" -eq 1 ] || fail "run $run: the refused window ended with status $status, not 1"
  [ "$(cat "$work/share/zapiscl6.v6m")" = "$border" ] || fail "run $run: the list file changed"
  kill -TERM "$first"
  status=0
  wait "$first" || status=$?
  [ "$status" -eq 0 ] || fail "run $run: the first window ended with status $status"
  [ ! -e "$work/share/zapiscl6.v6m.lock" ] || fail "run $run: a lock file stays"
done
echo "ok: the window on the second mount was refused in 20 runs of 20"
