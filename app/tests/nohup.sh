#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# nohup.sh HRANOVO: the real program started as "nohup hranovo &" keeps SIGHUP ignored, so that
# the terminal closing does not end it, and still saves and ends on SIGTERM.
set -uo pipefail
program=$1
. "$(dirname "$0")/testlib.sh"
fail() { echo "FAIL: $*"; cat "$work/err" 2>/dev/null; exit 1; }

cd "$work"
QT_QPA_PLATFORM=offscreen nohup "$program" --data-dir "$work/data" >"$work/out" 2>"$work/err" &
pid=$!
ends_with_test "$pid"
# A signal's bit in one of the masks of /proc/PID/status: SigIgn, SigCgt.
in_mask() { (( 0x$(awk -v m="$1:" '$1 == m {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0) & (1 << ($2 - 1)) )); }
# Start-up is over once SIGTERM is caught.
for _ in $(seq 600); do
  in_mask SigCgt 15 && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  sleep 0.05
done
in_mask SigCgt 15 || fail "the program did not come up"
in_mask SigIgn 1 || fail "SIGHUP is no longer ignored"
! in_mask SigCgt 1 || fail "SIGHUP is caught"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
[ "$(cat "$work/data/zapiscl6.v6m")" = "$(printf 'JN99JM\r')" ] || fail "no list file"
echo "ok: under nohup SIGHUP stays ignored and SIGTERM still saves and ends the program"
