#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# window.sh PORTABLE LINUX_BUILD: the window of the Windows build, from the portable folder
# PORTABLE, under Wine (scripts/wine.sh) on a virtual 1024 x 768 X display. Its map must show,
# pixel for pixel, what the Linux build's hranovo-cli render draws for the same list at the same
# cell size, and the window Hranovo's icon; clicks append cells and take the last one back; the
# fifth length writes the list file with CR LF; Shift+click stretches and Ctrl+Z undoes, each
# saved at once; closing saves; a second hranovo.exe on the same folder is refused with the box;
# a list file changed meanwhile gets the conflict copy; --borders shows the error of a file
# without a region in a box, and with a GeoPackage shows its region on H as the Linux window does;
# a save waits a moment for a reader that holds the list file, and fails cleanly after; at 150 %
# (DPI 144) the map is the same pixels and clicks name the cell under the pointer. The X11 tools
# and the Linux window come from the Linux build. Every step waits for what it expects to see,
# never for a fixed time.
set -euo pipefail
portable=$1
linux_build=$2
here=$(cd "$(dirname "$0")" && pwd)
cli=$linux_build/cli/hranovo-cli
window_image=$linux_build/app/tests/window_image
close_request=$linux_build/app/tests/close_request
map_offset=$here/map_offset.py

. "$here/winelib.sh"
needs_all Xvfb xdotool xprop rsvg-convert python3 ogr2ogr x86_64-w64-mingw32-gcc-posix "$cli" \
  "$window_image" "$close_request"

# A Wine session that earlier programs started without a display shows no window: it must end
# first, so that the program here starts one on the display below.
WINEPREFIX=$wine_prefix wineserver -w || true
start_xvfb
windows_environment_only

# A folder whose name holds spaces and a letter beyond ASCII, as a user may unpack the zip into.
folder="$work/Mapy a hranice č"
cp -r "$portable" "$folder"
list=$folder/zapiscl6.v6m

list_is() { cmp -s "$list" <(chain_east "$1"); }
wait_for_list() {  # wait_for_list N WHEN
  wait_until 20 list_is "$1" ||
    fail "$2: the list file did not become the $1-entry chain: $(od -c "$list" | head -5)"
}

wait_for_map() {  # wait_for_map N WHEN
  wait_until 20 map_shows "$1" || {
    cp "$work/window.ppm" "${TMPDIR:-/tmp}/hranovo-wine-window.ppm" 2>/dev/null
    fail "$2: the map is not the Linux build's for $1 entries (the window's picture:" \
      "${TMPDIR:-/tmp}/hranovo-wine-window.ppm)"
  }
}

start() {
  (cd "$folder" && exec "$wine" ./hranovo.exe) >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  ends_with_test "$app_pid"
  wait_until 60 shown '^Hranovo - ' || fail "no window appeared: $(cat "$work/stderr")"
  wid=$shown
}
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for_end() {
  local status=0
  wait_until 30 ended || fail "$1: the program is still running"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
# The centre of cell ($1, $2) on the screen.
cell() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo $((X + map_left + ($1 - 1) * 5 + 3)) $((Y + map_top + ($2 - 1) * 5 + 3))
}
# Clicks further apart than the double-click time (500 ms on Windows); waits for nothing.
pace() { sleep 0.7; }
click_cell() {
  pace
  # Wine takes a press where it last saw the pointer: the move is its own event first.
  xdotool mousemove --sync $(cell "$1" "$2")
  xdotool click 1
}

# 1. A fresh folder: the start locator is written at once, and the map is the Linux build's. The
# window shows Hranovo's icon, the 32-pixel picture of hranovo.ico.
start
wait_for_list 1 "at start-up"
wait_for_map 1 "at start-up"
rsvg-convert -w 32 -h 32 -o "$work/icon.png" "$here/../../packaging/hranovo.svg"
xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON | python3 "$here/window_icon.py" "$work/icon.png" ||
  fail "the window does not show Hranovo's icon"
# 2. Clicks append, one on the last cell takes it back; the fifth length is written.
click_cell 83 60
wait_for_map 2 "after a click"
click_cell 84 60
wait_for_map 3 "after two clicks"
# The last cell again takes it back. The map keeps the red of grid-line pixels that a taken back
# line crossed, so only the list file, once it is written at length 5, tells.
click_cell 84 60
click_cell 84 60
for column in 85 86; do
  click_cell "$column" 60
done
wait_for_map 5 "after the fifth entry"
wait_for_list 5 "after the fifth entry"
click_cell 87 60
wait_for_map 6 "after the sixth entry"
# A Shift+click appends a straight stretch, and Ctrl+Z takes it back whole: changes of several
# entries, each written at once. (The map keeps red grid-line pixels again after the undo.)
pace
xdotool mousemove --sync $(cell 90 60) keydown shift click 1 keyup shift
wait_for_list 9 "after a Shift+click"
wait_for_map 9 "after a Shift+click"
xdotool windowfocus --sync "$wid" key ctrl+z
wait_for_list 6 "after Ctrl+Z"

# ends_after_box WHAT STATUS ARGUMENTS...: hranovo.exe ARGUMENTS in the folder shows a box and,
# once Return dismisses it, ends with STATUS; its standard error in $work/box.stderr.
ends_after_box() {
  local what=$1 expected=$2 pid status=0
  shift 2
  (cd "$folder" && exec "$wine" ./hranovo.exe "$@") >"$work/box.stdout" 2>"$work/box.stderr" &
  pid=$!
  ends_with_test "$pid"
  wait_until 60 shown '^hranovo$' ||
    fail "$what showed no box"
  box=$shown
  xdotool windowfocus --sync "$box" key Return
  wait_until 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "$what still runs"
  wait "$pid" || status=$?
  [ "$status" -eq "$expected" ] || fail "$what ended with $status, not $expected"
}

# 3. A second hranovo.exe on the same folder is refused with its box, and writes nothing.
ends_after_box "the second hranovo.exe" 1
list_is 6 || fail "the second hranovo.exe wrote the list file"

# 4. Closing saves.
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the close"
wait_for_list 6 "after the close"

# 5. A list file changed meanwhile: the save at length 5 goes to the conflict copy with its box,
# the changed file stays, and the close saves into the copy.
chain_east 4 >"$list"
start
wait_for_map 4 "at the second start"
printf 'JN99JM\r\n' >"$list"
click_cell 86 60
wait_until 60 shown '^hranovo$' ||
  fail "no box told of the conflict"
box=$shown
xdotool windowfocus --sync "$box" key Return
wait_until 30 bash -c "! xdotool search --onlyvisible --name '^hranovo\$' >/dev/null" ||
  fail "the conflict's box stays after Return"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the conflict"
[ "$(cat "$list")" = "$(printf 'JN99JM\r\n')" ] || fail "the changed list file was overwritten"
copies=("$folder"/zapiscl6.v6m.conflict-*)
[ -f "${copies[0]}" ] || fail "no conflict copy: $(ls "$folder")"
cmp -s "${copies[0]}" <(chain_east 5) || fail "the conflict copy is not the 5-entry chain"

# 6. --borders runs the hranovo-cli.exe beside the program and shows its error: a region file
# without a polygon gives one box, the Linux build's error on stderr without the command's name,
# status 2, and no list file touched.
printf '{"type":"FeatureCollection","features":[]}' >"$folder/region.geojson"
before=$(cat "$list")
ends_after_box "hranovo.exe --borders" 2 --borders region.geojson
told=$(tr -d '\r' <"$work/box.stderr" | grep '^hranovo: ')
# The Linux build's error, which ends it with status 2.
expected=$(cd "$folder" && "$cli" borders --boundary region.geojson - 2>&1 >/dev/null |
  sed 's/^hranovo-cli borders: /hranovo: /') || true
[ "$told" = "$expected" ] ||
  fail "--borders told: $(cat "$work/box.stderr")"
[ "$(cat "$list")" = "$before" ] || fail "--borders touched the list file"

# 7. --borders with a GeoPackage in EPSG:3035 beside the program: H shows its region, and the map
# then holds the Linux window's pixels for the same file, both drawn at cell size 5.
ogr2ogr -t_srs EPSG:3035 "$folder/region.gpkg" "$here/../../examples/region.geojson" ||
  fail "ogr2ogr could not make the region"
"$cli" render -s 5 "$list" "$work/plain.png" >/dev/null
map_width=$((144 * 5 + 1)) map_height=$((120 * 5 + 1))
# map_on_h WID OUT.ppm: the map of the window WID after H, which must change it, to OUT.ppm.
map_on_h() {
  local left top
  wait_until 20 bash -c "'$window_image' $1 >'$work/before.ppm' &&
    python3 '$here/map_offset.py' '$work/before.ppm' '$work/plain.png' >'$work/offset'" ||
    fail "--borders: the window's map is not the plain map before H"
  read -r left top <"$work/offset"
  xdotool windowfocus --sync "$1" key h
  map_changed() {
    "$window_image" "$1" >"$work/after.ppm" &&
      python3 "$here/map_offset.py" --crop "$work/after.ppm" "$left" "$top" "$map_width" \
        "$map_height" "$2" && ! python3 "$here/map_offset.py" "$2" "$work/plain.png" >/dev/null
  }
  wait_until 20 map_changed "$1" "$2" || fail "--borders: H does not change the map"
}
linux_data=$work/linux-data
mkdir "$linux_data"
cp "$list" "$linux_data/zapiscl6.v6m"
(cd "$folder" && QT_QPA_PLATFORM=xcb exec env -u WAYLAND_DISPLAY "$linux_build/app/hranovo" \
  --data-dir "$linux_data" --borders region.gpkg) >"$work/linux.stdout" 2>"$work/linux.stderr" &
linux_pid=$!
ends_with_test "$linux_pid"
linux_wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$linux_pid" --name '^Hranovo - ' |
  head -1) || fail "the Linux window with --borders did not appear: $(cat "$work/linux.stderr")"
map_on_h "$linux_wid" "$work/linux-map.ppm"
kill -TERM "$linux_pid"
wait "$linux_pid" || fail "the Linux window ended with status $?"
(cd "$folder" && exec "$wine" ./hranovo.exe --borders region.gpkg) >"$work/stdout" \
  2>"$work/stderr" &
app_pid=$!
ends_with_test "$app_pid"
wait_until 60 shown '^Hranovo - ' ||
  fail "--borders region.gpkg: no window appeared: $(cat "$work/stderr")"
wid=$shown
map_on_h "$wid" "$work/windows-map.ppm"
cmp -s "$work/linux-map.ppm" "$work/windows-map.ppm" || {
  cp "$work/linux-map.ppm" "$work/windows-map.ppm" "${TMPDIR:-/tmp}/" 2>/dev/null
  fail "--borders region.gpkg: the map on H is not the Linux window's (both in ${TMPDIR:-/tmp})"
}
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after --borders"

# 8. A reader that holds the list file a moment without sharing its deletion, as a virus scanner
# or the search indexer does: held for half a second as the fifth entry is saved, the save waits
# for it and succeeds with no box; held for 10 s as the window closes, the save fails with its box
# and the question, the file stays as it was with no temporary file beside it, and the close
# after the reader is gone saves.
x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -municode -o "$work/holdfile.exe" "$here/holdfile.c"
windows_path() { echo "Z:${1//\//\\}"; }
hold() {  # hold MILLISECONDS: the list file is held from when it returns
  rm -f "$work/held"
  "$wine" "$work/holdfile.exe" "$(windows_path "$list")" "$1" "$(windows_path "$work/held")" &
  holder=$!
  ends_with_test "$holder"
  wait_until 30 test -e "$work/held" || fail "the reader did not open the list file"
}
# other_box ID: true once a box other than ID shows; its id in $box.
other_box() {
  box=$(xdotool search --onlyvisible --name '^hranovo$' 2>/dev/null | grep -vx "$1" | head -1)
  [ -n "$box" ]
}
rm -f "$folder"/zapiscl6.v6m.conflict-*
chain_east 4 >"$list"
start
wait_for_map 4 "with a reader"
hold 500
click_cell 86 60
wait_for_list 5 "after the save that met the reader"
wait "$holder" || fail "the reader failed"
! shown '^hranovo$' || fail "the save that met the reader for half a second showed a box"
click_cell 87 60
hold 10000
"$close_request" "$wid" || fail "the close request could not be sent"
wait_until 30 other_box none || fail "the close's failed save showed no box"
list_is 5 || fail "the failed save changed the list file"
temporary=("$folder"/zapiscl6.v6m.tmp-*)
[ ! -e "${temporary[0]}" ] || fail "the failed save left ${temporary[0]}"
error_box=$box
xdotool windowfocus --sync "$error_box" key Return
# The question whether to close anyway: its default, No, keeps the window open.
wait_until 30 other_box "$error_box" || fail "no question after the failed save at the close"
xdotool windowfocus --sync "$box" key Return
wait_until 30 bash -c "! xdotool search --onlyvisible --name '^hranovo\$' >/dev/null" ||
  fail "the question stays after Return"
kill -0 "$app_pid" 2>/dev/null || fail "the window closed though the question's answer was No"
wait "$holder" || fail "the reader failed"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the reader is gone"
wait_for_list 6 "after the close once the reader is gone"

# 9. At 150 % (the system's DPI 144) the map keeps the screen's pixels: the Linux build's map at
# cell size 5, as at 100 % on this screen, and a click appends the cell under the pointer.
dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  # A new session takes it.
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$wine_prefix wineserver -w || true
}
dpi 144
rm -f "$folder"/zapiscl6.v6m.conflict-*
chain_east 4 >"$list"
start
wait_for_map 4 "at 150 %"
click_cell 86 60
wait_for_map 5 "after a click at 150 %"
wait_for_list 5 "after a click at 150 %"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after the close at 150 %"
dpi 96

echo "ok: the Windows window under Wine draws the Linux map, edits, saves, refuses a second run," \
  "keeps a changed file, shows the error of --borders and a GeoPackage's region on H as the" \
  "Linux window does, waits for a reader that holds the list file, and keeps the screen's" \
  "pixels at 150 %"
