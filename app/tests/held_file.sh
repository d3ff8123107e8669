#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# held_file.sh HRANOVO HRANOVO_CLI: the real program, on Qt's offscreen platform, in a folder whose
# name is Windows-1250 bytes. It keeps its list file in that folder, not in the working folder;
# hranovo-cli cannot write the list file while the program holds it; and when the save at an end
# signal fails, the border goes to a rescue copy whose path is printed.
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

cd "$work/elsewhere"
QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state" "$folder/hranovo" 2>"$work/err" &
pid=$!
# Running once it catches SIGTERM: start-up is over and the end signals are set up.
catches_term() { (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0) & 0x4000 )); }
for _ in $(seq 1 600); do
  catches_term && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  sleep 0.05
done
catches_term || fail "the program did not come up"

[ "$(cat "$folder/zapiscl6.v6m")" = "$(printf 'JN99JM\r')" ] || fail "no list file beside the program"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "wrote into the working folder: $(ls -A "$work/elsewhere")"
echo "ok: the list file is beside the program"

head -c 345600 /dev/zero | "$cli" convert --force - "$folder/zapiscl6.v6m" 2>"$work/cli-err"
status=$?
[ "$status" -eq 2 ] || fail "convert --force beside the running program: status $status"
expected="hranovo-cli convert: Soubor \"$shown/zapiscl6.v6m\" už má otevřený jiný Hranovo."
[ "$(cat "$work/cli-err")" = "$expected" ] || fail "convert said: $(cat "$work/cli-err")"
echo "ok: $expected"

# The list file's place taken by a folder: the save at the signal fails.
rm "$folder/zapiscl6.v6m" && mkdir "$folder/zapiscl6.v6m"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 1 ] || fail "exit status $status after a failed save at SIGTERM, not 1"
rescue=$(sed -n 's/^hranovo: Hranice je uložena do "\(.*\)"\.$/\1/p' "$work/err")
[ -n "$rescue" ] || fail "no rescue copy named"
case "$rescue" in
  "$work/state/hranovo/zapiscl6-"????????-??????.v6m) ;;
  *) fail "rescue copy in the wrong place: $rescue" ;;
esac
[ "$(cat "$rescue")" = "$(printf 'JN99JM\r')" ] || fail "the rescue copy does not hold the border"
grep -q "^hranovo: Cannot create file \"$shown/zapiscl6.v6m\". Is a directory$" "$work/err" ||
  fail "the failed save is not told"
echo "ok: rescue copy $rescue"
