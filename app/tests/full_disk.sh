#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# full_disk.sh HRANOVO: the real program, on Qt's offscreen platform, with its data folder and
# its state folder on a small file system of its own that fills while it runs. At SIGTERM neither
# the list file nor the rescue copy can be written: the program says that the border could not be
# saved anywhere, names both paths it tried, ends with status 1 and leaves the list file as it
# was. Runs in a mount namespace of its own; exits 77 (skipped) where it cannot make one (not
# root, no unshare).
set -uo pipefail
program=$1
if [ -z "${HRANOVO_IN_NAMESPACE:-}" ]; then
  command -v unshare >/dev/null || { echo "SKIP: unshare is not installed"; exit 77; }
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting a small file system needs root"; exit 77; }
  unshare -m --propagation private true 2>/dev/null ||
    { echo "SKIP: no mount namespace of our own"; exit 77; }
  HRANOVO_IN_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi
. "$(dirname "$0")/testlib.sh"

disk="$work/disk"
mkdir "$disk"
mount -t tmpfs -o size=256k tmpfs "$disk" || { echo "SKIP: cannot mount a tmpfs"; exit 77; }
trap 'umount -l "$disk"; end_test' EXIT
mkdir "$disk/data" "$disk/state"
list="$disk/data/zapiscl6.v6m"

QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$disk/state" "$program" --data-dir "$disk/data" \
  2>"$work/stderr" &
pid=$!
ends_with_test "$pid"
# Start-up is over once the program catches SIGTERM; the list file holds the start locator then.
catches_term() { (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0) & 0x4000 )); }
wait_until 30 catches_term || fail "the program did not come up"
[ "$(cat "$list")" = "$(printf 'JN99JM\r')" ] || fail "no list file at start"

head -c 1M /dev/zero >"$disk/filler" 2>/dev/null  # until the disk is full
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
last=$(grep '^hranovo: ' "$work/stderr" | tail -1)
rescue_tried=$(sed -n 's/^hranovo: Hranici se nepodařilo uložit nikam, ani do ".*", ani do "\(.*\)"\.$/\1/p' \
  <<<"$last")
case "$rescue_tried" in
  "$disk/state/hranovo/zapiscl6-"????????-??????.v6m) ;;
  *) fail "not told where the border could not be saved: $last" ;;
esac
[ "$last" = "hranovo: Hranici se nepodařilo uložit nikam, ani do \"$list\", ani do \"$rescue_tried\"." ] ||
  fail "the list file is not named: $last"
[ "$(cat "$list")" = "$(printf 'JN99JM\r')" ] || fail "the list file changed"
[ ! -e "$rescue_tried" ] || fail "a rescue copy is there after all"
echo "ok: $last"
