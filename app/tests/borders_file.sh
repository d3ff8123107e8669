#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# borders_file.sh HRANOVO HRANOVO_CLI WINDOW_PIXEL: hranovo --borders FILE on a virtual X display.
# H shows the borders of FILE, a small square region, in place of the built-in ones: the square's
# edge turns blue and a point of Czechia's border does not, while without --borders H shows
# Czechia's and not the square. A FILE that hranovo-cli cannot read, and a hranovo without
# hranovo-cli beside it, show one error box, tell its text on standard error and end with status
# 2 once it is dismissed, having made no list file. Exits 77 (skipped) when Xvfb or xdotool is
# missing or hranovo-cli is built without GDAL.
set -uo pipefail
program=$1
cli=$2
window_pixel=$3
. "$(dirname "$0")/testlib.sh"
needs Xvfb xdotool

mkdir "$work/bin" "$work/alone"
cp "$program" "$work/bin/hranovo"
cp "$cli" "$work/bin/hranovo-cli"
cp "$program" "$work/alone/hranovo"
# The square of cells 2.5 to 4.5 from the map's north-west corner, in both directions: x 7500 to
# 13500 and y 3750 to 6750 in tenths of an arc-second from 12 E, 52 N.
cat >"$work/square.geojson" <<'JSON'
{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"square"},
"geometry":{"type":"Polygon","coordinates":[[[12.2083333333,51.8958333333],[12.375,51.8958333333],
[12.375,51.8125],[12.2083333333,51.8125],[12.2083333333,51.8958333333]]]}}]}
JSON
"$cli" borders --boundary "$work/square.geojson" - >"$work/square.txt" 2>"$work/cli.err" || {
  grep -q 'needs GDAL' "$work/cli.err" && { echo "SKIP: $(cat "$work/cli.err")"; exit 77; }
  fail "hranovo-cli borders: $(cat "$work/cli.err")"
}

start_xvfb
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# Cells are 5 pixels on a screen of 1024 x 768 and the map lies at (5, 40) in the window; a
# lattice point is drawn at the nearest pixel. The square's west edge runs down map column 13
# from row 13 to 23; the first point of Czechia's ring is always painted.
square_pixel="13 17"
read -r x y < <("$cli" borders --country CZ - | sed -n 4p)
cz_pixel="$(((x * 10 + 3000) / 6000)) $(((y * 10 + 1500) / 3000))"
shows() {  # shows "MX MY" COLOUR: the map's pixel (MX, MY) shows COLOUR
  local mx my
  read -r mx my <<<"$1"
  [ "$("$window_pixel" "$wid" $((5 + mx)) $((40 + my)))" = "$2" ]
}
blue="0 0 255"
is_blue() { shows "$1" "$blue"; }
not_blue() { ! shows "$1" "$blue"; }

# start ARGUMENTS...: the window with the start locator's cell drawn red, in wid.
start() {
  "${hranovo:-$work/bin/hranovo}" --data-dir "$work/data" "$@" 2>"$work/stderr" &
  app_pid=$!
  ends_with_test "$app_pid"
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
    fail "$*: no window appeared"
  wait_until 10 shows "$((82 * 5 - 2)) $((60 * 5 - 2))" "255 0 0" ||
    fail "$*: the map is not drawn"
}
stop() {
  kill -TERM "$app_pid"
  wait "$app_pid" || fail "ended with status $?"
}
press_h() { xdotool windowfocus --sync "$wid" key h; }

start --borders "$work/square.geojson"
not_blue "$square_pixel" || fail "--borders: the square is shown before H"
press_h
wait_until 10 is_blue "$square_pixel" || fail "--borders: H does not show the square"
not_blue "$cz_pixel" || fail "--borders: H shows Czechia's border too"
press_h
wait_until 10 not_blue "$square_pixel" || fail "--borders: the second H does not hide the square"
stop
echo "ok: --borders FILE: H shows the square alone"

# In a folder whose name is not UTF-8, beside the folder named as that name recoded (U+FFFD for
# the byte), whose hranovo-cli must never run, and a FILE whose name is not UTF-8 either.
hranovo="$work/bin-"$'\xff'"/hranovo"
mkdir "$work/bin-"$'\xff' "$work/bin-"$'\xef\xbf\xbd'
cp "$program" "$hranovo"
cp "$cli" "$work/bin-"$'\xff'"/hranovo-cli"
printf '#!/bin/sh\necho planted >"%s"\nexit 3\n' "$work/planted" >"$work/bin-"$'\xef\xbf\xbd'"/hranovo-cli"
chmod +x "$work/bin-"$'\xef\xbf\xbd'"/hranovo-cli"
cp "$work/square.geojson" "$work/square-"$'\xe9'".geojson"
start --borders "$work/square-"$'\xe9'".geojson"
press_h
wait_until 10 is_blue "$square_pixel" || fail "names in bytes: H does not show the square"
stop
[ ! -e "$work/planted" ] || fail "names in bytes: the hranovo-cli of the recoded folder ran"
unset hranovo
echo "ok: names in bytes: the program's own hranovo-cli reads the file"

start
press_h
wait_until 10 is_blue "$cz_pixel" || fail "without --borders: H does not show Czechia's border"
not_blue "$square_pixel" || fail "without --borders: H shows the square"
stop
echo "ok: without --borders: H shows the built-in borders"

# ends_after_box WHAT TOLD HRANOVO ARGUMENTS...: one box, TOLD on standard error, status 2.
box() { xdotool search --onlyvisible --name '^hranovo$' | head -1; }
ends_after_box() {
  local what=$1 told=$2 hranovo=$3 status=0
  shift 3
  rm -rf "$work/data"
  "$hranovo" --data-dir "$work/data" "$@" 2>"$work/stderr" &
  local pid=$!
  ends_with_test "$pid"
  wait_until 80 box >/dev/null || fail "$what: no box appeared"
  [ "$(grep '^hranovo: ' "$work/stderr")" = "$told" ] ||
    fail "$what: told $(grep '^hranovo: ' "$work/stderr")"
  xdotool windowfocus --sync "$(box)" key Return
  wait_until 10 eval '! kill -0 "$pid" 2>/dev/null' || fail "$what: still running after its box"
  wait "$pid" || status=$?
  [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
  [ ! -e "$work/data" ] || fail "$what: made the data folder"
  echo "ok: $what: status 2, told: $told"
}
ends_after_box "a file that GDAL does not read" \
  "hranovo: Cannot read \"$work/square.txt\" as vector data: no format of GDAL knows it" \
  "$work/bin/hranovo" --borders "$work/square.txt"
ends_after_box "no hranovo-cli beside hranovo" \
  "hranovo: The file of --borders cannot be read: its reader \"$work/alone/hranovo-cli\" could not be started: No such file or directory" \
  "$work/alone/hranovo" --borders="$work/square.geojson" --layer square
# A FIFO that no one writes: the window gives the reader 60 s, then ends after its box.
mkfifo "$work/never.geojson"
ends_after_box "a FIFO without a writer" \
  "hranovo: \"$work/never.geojson\" was not read within 60 s: it may never end, as a pipe without a writer" \
  "$work/bin/hranovo" --borders "$work/never.geojson"
