#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# held_file.sh HRANOVO HRANOVO_CLI: the real program, on Qt's offscreen platform, in a folder whose
# name is Windows-1250 bytes. It keeps its list file in that folder, not in the working folder;
# hranovo-cli cannot write the list file while the program holds it; when the save at an end
# signal fails, the border goes to a rescue copy whose path is printed; when the list file was
# replaced meanwhile, the border goes to a conflict copy, which is a save: status 0, no rescue
# copy. However it ends, no lock file stays.
set -uo pipefail
program=$1
cli=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
folder="$work/$(printf 'hranice \350\341st')"
shown="$work/hranice část"  # the folder's name as messages show it
mkdir "$folder" "$work/elsewhere" "$work/state"
cp "$program" "$folder/hranovo"

fail() { echo "FAIL: $*"; cat "$work/err" 2>/dev/null; exit 1; }

# Starts the program and waits until start-up has taken the list file's lock and the list file
# holds $1 (or the start locator alone).
start() {
  local holds=${1:-$(printf 'JN99JM\r')}
  (cd "$work/elsewhere" && QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state" \
    exec "$folder/hranovo") 2>"$work/err" &
  pid=$!
  for _ in $(seq 1 600); do
    [ -e "$folder/zapiscl6.v6m.lock" ] && [ "$(cat "$folder/zapiscl6.v6m" 2>/dev/null)" = "$holds" ] &&
      return
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
    sleep 0.05
  done
  fail "the program did not come up"
}

# Ends the program with SIGTERM; sets status.
end_by_signal() {
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  pid=
  [ ! -e "$folder/zapiscl6.v6m.lock" ] || fail "the lock file stays after SIGTERM"
}

start
[ -z "$(ls -A "$work/elsewhere")" ] || fail "wrote into the working folder: $(ls -A "$work/elsewhere")"
echo "ok: the list file is beside the program"

head -c 345600 /dev/zero | "$cli" convert --force - "$folder/zapiscl6.v6m" 2>"$work/cli-err"
status=$?
[ "$status" -eq 2 ] || fail "convert --force beside the running program: status $status"
expected="hranovo-cli convert: Soubor \"$shown/zapiscl6.v6m\" už má otevřený jiný Hranovo."
[ "$(cat "$work/cli-err")" = "$expected" ] || fail "convert said: $(cat "$work/cli-err")"
echo "ok: $expected"

# The list file made read-only: the save at the signal fails.
chmod 0444 "$folder/zapiscl6.v6m"
end_by_signal
[ "$status" -eq 1 ] || fail "exit status $status after a failed save at SIGTERM, not 1"
rescue=$(sed -n 's/^hranovo: Hranice je uložena do "\(.*\)"\.$/\1/p' "$work/err")
[ -n "$rescue" ] || fail "no rescue copy named"
case "$rescue" in
  "$work/state/hranovo/zapiscl6-"????????-??????.v6m) ;;
  *) fail "rescue copy in the wrong place: $rescue" ;;
esac
[ "$(cat "$rescue")" = "$(printf 'JN99JM\r')" ] || fail "the rescue copy does not hold the border"
grep -q "^hranovo: Cannot create file \"$shown/zapiscl6.v6m\". Permission denied$" "$work/err" ||
  fail "the failed save is not told"
echo "ok: rescue copy $rescue"

# The list file's place taken by a folder: the border goes to a conflict copy, a save. The list
# file is the user's alone, and so is the copy.
chmod 0600 "$folder/zapiscl6.v6m"
rm -r "$work/state/hranovo"
start
rm "$folder/zapiscl6.v6m" && mkdir "$folder/zapiscl6.v6m"
end_by_signal
[ "$status" -eq 0 ] || fail "exit status $status after a save into a conflict copy at SIGTERM, not 0"
copy=$(sed -n 's/^hranovo: Soubor ".*" mezitím změnil jiný program. Hranice je uložena do "\(.*\)"\.$/\1/p' "$work/err")
case "$copy" in
  "$shown/zapiscl6.v6m.conflict-"????????-??????) ;;
  *) fail "no conflict copy named: $copy" ;;
esac
[ ! -e "$work/state/hranovo" ] || fail "a needless rescue copy: $(ls "$work/state/hranovo")"
conflict=("$folder"/zapiscl6.v6m.conflict-*)
[ "$(cat "${conflict[0]}")" = "$(printf 'JN99JM\r')" ] || fail "the conflict copy does not hold the border"
[ "$(stat -c %a "${conflict[0]}")" = 600 ] || fail "the conflict copy has not the list file's mode"
echo "ok: conflict copy $copy, status 0"

# A faulty list file: start-up shows its faults in boxes. A signal while one is shown ends the
# program as the boxes' end would (status 1), without writing, and its lock file goes.
rm -r "$folder/zapiscl6.v6m" "$folder"/zapiscl6.v6m.conflict-*
printf 'JN99JM\r\nJN99XX\r\n' >"$folder/zapiscl6.v6m"
start "$(printf 'JN99JM\r\nJN99XX\r')"
end_by_signal
[ "$status" -eq 1 ] || fail "exit status $status after SIGTERM at start-up's boxes, not 1"
[ "$(cat "$folder/zapiscl6.v6m")" = "$(printf 'JN99JM\r\nJN99XX\r')" ] || fail "the faulty list file was written"
echo "ok: SIGTERM while start-up shows a box"
