#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ending_starts.sh HRANOVO: the starts after whose boxes the program ends, on a virtual X display
# with the program's own X11 windows: a second window on a list file that another Hranovo holds
# (also after its lock file was deleted), a faulty list file, one with a line of 16 MiB, and a
# folder in the list file's place. Each shows its boxes, tells their texts on standard error too
# (one line each, "hranovo: <text>"), ends with status 1 once they are dismissed, and leaves the list file as it was. Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
program=$1
. "$(dirname "$0")/testlib.sh"
needs Xvfb xdotool

start_xvfb
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
cp "$program" "$work/hranovo"
list="$work/zapiscl6.v6m"

told() { grep '^hranovo: ' "$work/stderr"; }  # what the program told; Qt may add its own lines
tells() { [ "$(told)" = "$1" ]; }
box() { xdotool search --onlyvisible --name '^hranovo$' | head -1; }
box_gone() { ! xdotool search --onlyvisible --name '^hranovo$' | grep -qx "$1"; }

# ends_after_boxes WHAT TOLD_AT_FIRST_BOX TOLD_AT_END BOXES: the program started in $work shows
# BOXES boxes, one after the other, while standard error tells TOLD_AT_FIRST_BOX (the lines, or
# nothing, as the first box shows); each is dismissed with Return. Then the program ends by
# itself with status 1, and standard error has told TOLD_AT_END.
ends_after_boxes() {
  local what=$1 at_first=$2 at_end=$3 boxes=$4 b wid status=0
  "$work/hranovo" 2>"$work/stderr" &
  local pid=$!
  ends_with_test "$pid"
  for ((b = 1; b <= boxes; b++)); do
    wait_until 20 box >/dev/null || fail "$what: box $b did not appear"
    wid=$(box)
    if [ "$b" -eq 1 ]; then
      wait_until 5 tells "$at_first" || fail "$what: told as the box shows: $(told)"
    fi
    xdotool windowfocus --sync "$wid" key Return
    wait_until 10 box_gone "$wid" || fail "$what: box $b stays after Return"
  done
  wait_until 10 eval '! kill -0 "$pid" 2>/dev/null' || fail "$what: the program is still running"
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  tells "$at_end" || fail "$what: told at the end: $(told)"
  echo "ok: $what: status 1, told: $(told | tr '\n' '|')"
}

# A second window on a list file that another Hranovo holds.
printf 'JN99JM\r\nJN99KM\r\n' >"$list"
QT_QPA_PLATFORM=offscreen "$work/hranovo" 2>"$work/first.err" &
first=$!
ends_with_test "$first"
# The first holds the list file once it catches SIGTERM: start-up is over.
catches_term() { (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$first/status" 2>/dev/null || echo 0) & 0x4000 )); }
wait_until 30 catches_term || fail "the first window did not come up: $(cat "$work/first.err")"
refused="hranovo: Soubor \"$list\" už má otevřený jiný Hranovo."
ends_after_boxes "a second window" "$refused" "$refused" 1
# Its lock file deleted (by hand, a clean-up tool, a sync client), the list file is held still.
rm "$list.lock"
ends_after_boxes "a second window after the lock file was deleted" "$refused" "$refused" 1
[ ! -e "$list.lock" ] || fail "the refused window left a lock file"
kill -TERM "$first"
wait "$first" || fail "the first window ended with status $?"
[ "$(cat "$list")" = "$(printf 'JN99JM\r\nJN99KM\r')" ] || fail "the held list file changed"

# A faulty list file: three messages, told once the end is known, after the last box.
printf 'jn99jm\r\n' >"$list"
ends_after_boxes "a faulty list file" "" "hranovo: Soubor MUSÍ začínat lokátorem JN99JM
hranovo: Na řádku : 1 nenavazuje lokátor [JN99JM] na lokátor předchozí
hranovo: Celkem chyb : 2, tento soubor nelze použít." 3
[ "$(cat "$list")" = "$(printf 'jn99jm\r')" ] || fail "the faulty list file was written"

# A faulty line of 16 MiB that holds terminal controls: its box shows it cut, and so does the line
# told, with the controls escaped.
{
  printf 'JN99JM\r\n\033]0;PWNED\007'
  head -c $((16 * 1024 * 1024 - 22)) /dev/zero | tr '\0' q
  printf '\r\n'
} >"$list"
cp "$list" "$work/long.v6m"
cut_line='\x1B]0;PWNED\x07'$(printf 'Q%.0s' {1..48})'…'
ends_after_boxes "a faulty line of 16 MiB" "" "hranovo: Na řádku : 2 nenavazuje lokátor [$cut_line] na lokátor předchozí
hranovo: Celkem chyb : 1, tento soubor nelze použít." 2
cmp -s "$list" "$work/long.v6m" || fail "the list file with the long line was written"

# A folder in the list file's place: its error box, told as it shows.
rm "$list" && mkdir "$list"
is_directory="hranovo: Cannot open file \"$list\". Is a directory"
ends_after_boxes "a folder in the list file's place" "$is_directory" "$is_directory" 1
[ -d "$list" ] && [ -z "$(ls -A "$list")" ] || fail "the folder in the list file's place changed"
