#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# console.sh PORTABLE LINUX_BUILD EXAMPLES: what the programs of the portable folder PORTABLE say
# reaches a Windows user, under Wine (scripts/wine.sh) on a virtual X display, where Wine's
# consoles live. In a console of the code page 852, 437 or 65001, the characters that
# hranovo-cli.exe shows are the Linux build's text (Czech letters, "…", "km²"), whatever the code
# page can hold. hranovo.exe, a window program, writes --help, --version and a usage error to the
# console it was started from, the same text as to a file; started as Explorer starts it, with
# no console, it shows them in a box. Exit statuses are those of the Linux build. A name that
# Windows keeps for a device, as an output of hranovo-cli.exe or as the window's data folder, is
# refused with one line (and the error box), where it would otherwise vanish into the device.
set -euo pipefail
portable=$(cd "$1" && pwd)
linux_build=$(cd "$2" && pwd)
examples=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cli=$linux_build/cli/hranovo-cli
. "$here/winelib.sh"
needs_all Xvfb xdotool stdbuf "$cli"

WINEPREFIX=$wine_prefix wineserver -w || true
start_xvfb
windows_environment_only

cp "$examples/faulty.v6m" "$examples/border.v6m" "$examples/mrizkalo.csx" "$work/"
cd "$work"
# The text as a console shows it: no CR, no blanks at a line's end.
shown() { tr -d '\r' | sed 's/ *$//'; }

# in_console CODEPAGE PROGRAM ARGS...: the console's text in $work/console, the status in $status.
in_console() {
  status=0
  "$wine" --console "$@" >"$work/raw" || status=$?
  shown <"$work/raw" >"$work/console"
}

# 1. hranovo-cli.exe: what the Linux build writes, in the order it writes it.
cli_cases=("check faulty.v6m" "--help" "area -c SK @NUL")
for codepage in 852 437 65001; do
  for arguments in "${cli_cases[@]}"; do
    read -ra linux_arguments <<<"${arguments//@NUL//dev/null}"
    read -ra windows_arguments <<<"${arguments//@NUL/NUL}"
    linux_status=0
    stdbuf -o0 -e0 "$cli" "${linux_arguments[@]}" 2>&1 | shown >"$work/expected" ||
      linux_status=${PIPESTATUS[0]}
    in_console "$codepage" "$portable/hranovo-cli.exe" "${windows_arguments[@]}"
    cmp -s "$work/expected" "$work/console" ||
      fail "hranovo-cli.exe $arguments in a console of code page $codepage shows" \
        "$(diff "$work/expected" "$work/console" | head -5)"
    [ "$status" -eq "$linux_status" ] ||
      fail "hranovo-cli.exe $arguments ended with $status in a console, not $linux_status"
  done
done

# 2. hranovo.exe from a console: the same text as to a file, in that console.
declare -A window_status=([--help]=0 [--version]=0 [--no-such-option]=2)
for option in "${!window_status[@]}"; do
  to_file=0
  "$wine" "$portable/hranovo.exe" "$option" >"$work/out" 2>&1 || to_file=$?
  [ -s "$work/out" ] || fail "hranovo.exe $option wrote nothing to a file"
  shown <"$work/out" >"$work/expected"
  in_console 852 "$portable/hranovo.exe" "$option"
  cmp -s "$work/expected" "$work/console" ||
    fail "hranovo.exe $option from a console shows" \
      "$(diff "$work/expected" "$work/console" | head -5)"
  [ "$status" -eq "${window_status[$option]}" ] && [ "$to_file" -eq "$status" ] ||
    fail "hranovo.exe $option ended with $status from a console and $to_file to a file," \
      "not ${window_status[$option]}"
done

# 3. hranovo.exe as Explorer starts it: a box, closed with Return; the same statuses.
# box_closed: true once the program has ended; presses Return in its box while one shows.
box_closed() {
  local box
  if box=$(xdotool search --onlyvisible --name '^hranovo$' 2>/dev/null | head -1) &&
    [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null; then
    box_seen=true
  fi
  ! kill -0 "$started" 2>/dev/null
}
# ends_after_box WHAT COMMAND...: runs COMMAND, which must show a box, in the background, its
# output in $work/out and $work/err, and closes the box; fails the test, saying WHAT, unless it
# shows one and ends. Its status in $status.
ends_after_box() {
  local what=$1
  shift
  "$@" >"$work/out" 2>"$work/err" &
  started=$!
  ends_with_test "$started"
  box_seen=false
  wait_until 60 box_closed || fail "$what did not end"
  $box_seen || fail "$what showed no box"
  status=0
  wait "$started" || status=$?
}
for option in "${!window_status[@]}"; do
  ends_after_box "hranovo.exe $option started as from Explorer" \
    "$wine" --explorer "$portable/hranovo.exe" "$option"
  [ "$status" -eq "${window_status[$option]}" ] ||
    fail "hranovo.exe $option from Explorer ended with $status, not ${window_status[$option]}"
done

# 4. Device names: one line on standard error that names the device, and a status of failure;
# "NUL" alone is the null device, as /dev/null on Linux.
for refused in "export border.v6m aux.kml:AUX" "export -f kml border.v6m COM1.kml:COM1" \
  "export -f geojson border.v6m nul.txt:NUL" "convert mrizkalo.csx aux.v6m:AUX"; do
  read -ra arguments <<<"${refused%:*}"
  status=0
  "$wine" "$portable/hranovo-cli.exe" "${arguments[@]}" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -ne 0 ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
    grep -q "${refused##*:} is the name of a device" "$work/err" ||
    fail "hranovo-cli.exe ${refused%:*} ended with $status and said: $(cat "$work/err")"
done
"$wine" "$portable/hranovo-cli.exe" export border.v6m NUL >"$work/out" 2>&1 ||
  fail "hranovo-cli.exe export border.v6m NUL failed: $(cat "$work/out")"
for folder in NUL aux COM1.v6m; do
  ends_after_box "hranovo.exe --data-dir $folder" \
    "$wine" "$portable/hranovo.exe" --data-dir "$folder"
  [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
    grep -q "is the name of a device" "$work/err" ||
    fail "hranovo.exe --data-dir $folder ended with $status and said: $(cat "$work/err")"
done

echo "ok: hranovo-cli.exe's text reaches consoles of code pages 852, 437 and 65001; hranovo.exe" \
  "tells its console, and a box when started as from Explorer; device names are refused"
