#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One folder mounted twice (a share mounted twice, or sshfs beside the local path), here by two
# bindfs mounts in a private mount namespace: a command whose OUT on one mount is its FILE on the
# other is refused, and the list file keeps its bytes, though the two names differ in device.
# Usage: two_mounts.sh HRANOVO-CLI
set -uo pipefail
cli=$1
here=$(dirname "$0")
source "$here/../../app/tests/testlib.sh"
needs bindfs unshare
[ "$(id -u)" -eq 0 ] || { echo "SKIP: the mounts need root"; exit 77; }
[ -c /dev/fuse ] || { echo "SKIP: there is no /dev/fuse"; exit 77; }
mkdir "$work/folder" "$work/one" "$work/two"
"$cli" trace --country CZ "$work/folder/zapiscl6.v6m" 2>"$work/stderr" || fail "trace: exit status $?"

unshare -m --propagation private bash -s "$cli" "$work" <<'EOF_INNER' >"$work/result" 2>&1
cli=$1
work=$2
bindfs --no-allow-other "$work/folder" "$work/one" || { echo "SKIP: bindfs cannot mount"; exit 77; }
bindfs --no-allow-other "$work/folder" "$work/two" || { echo "SKIP: bindfs cannot mount"; exit 77; }
trap 'umount "$work/one" "$work/two"' EXIT
list=zapiscl6.v6m
[ "$(stat -c %d "$work/one/$list")" != "$(stat -c %d "$work/two/$list")" ] ||
  echo "note: the two mounts share a device"
sum=$(sha256sum <"$work/folder/$list")
for command in "export --format csv $work/one/$list $work/two/$list" "render $work/one/$list $work/two/$list" \
  "compare --png $work/two/$list $work/one/$list"; do
  # shellcheck disable=SC2086 # the words of the command
  "$cli" $command >"$work/stdout" 2>"$work/stderr"
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF 'hold the same bytes' "$work/stderr"; then
    echo "FAIL: $command: exit status $status, $(cat "$work/stderr")"
    exit 1
  fi
  [ "$(sha256sum <"$work/folder/$list")" = "$sum" ] || { echo "FAIL: $command changed the list"; exit 1; }
done
echo PASS
EOF_INNER
status=$?
cat "$work/result"
exit "$status"
