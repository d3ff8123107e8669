#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# window.sh PORTABLE LINUX_BUILD: the window of the Windows build, from the portable folder
# PORTABLE, under Wine (scripts/wine.sh) on a virtual 1024 x 768 X display. Its map must show,
# pixel for pixel, what the Linux build's hranovo-cli render draws for the same list at the same
# cell size; clicks append cells and take the last one back; the fifth length writes the list
# file with CR LF; Shift+click stretches and Ctrl+Z undoes, each saved at once; closing saves; a
# second hranovo.exe on the same folder is refused with the box; a list file changed meanwhile
# gets the conflict copy; --borders shows the error of a file without a region in a box, and with
# a GeoPackage shows its region on H as the Linux window does. The X11 tools and the Linux window come from the Linux build. Every step waits for what
# it expects to see, never for a fixed time.
set -euo pipefail
portable=$1
linux_build=$2
here=$(cd "$(dirname "$0")" && pwd)
cli=$linux_build/cli/hranovo-cli
window_image=$linux_build/app/tests/window_image
close_request=$linux_build/app/tests/close_request

. "$here/winelib.sh"
needs_all Xvfb xdotool python3 ogr2ogr "$cli" "$window_image" "$close_request"

# A Wine session that earlier programs started without a display shows no window: it must end
# first, so that the program here starts one on the display below.
WINEPREFIX=$wine_prefix wineserver -w || true
start_xvfb
windows_environment_only

# A folder whose name holds spaces and a letter beyond ASCII, as a user may unpack the zip into.
folder="$work/Mapy a hranice č"
cp -r "$portable" "$folder"
list=$folder/zapiscl6.v6m

chain_east() {
  local letters=JKLMNOPQRSTUVWX
  for ((i = 0; i < $1; i++)); do printf 'JN99%sM\r\n' "${letters:i:1}"; done
}
list_is() { cmp -s "$list" <(chain_east "$1"); }
wait_for_list() {  # wait_for_list N WHEN
  wait_until 20 list_is "$1" ||
    fail "$2: the list file did not become the $1-entry chain: $(od -c "$list" | head -5)"
}

# map_shows N: the window's picture holds, pixel for pixel, the Linux build's map of the N-entry
# chain at cell size 5; sets map_left and map_top, where it lies in the window.
map_shows() {
  chain_east "$1" >"$work/expected.v6m"
  "$cli" render -s 5 "$work/expected.v6m" "$work/expected.png" >/dev/null
  "$window_image" "$wid" >"$work/window.ppm" || return 1
  local offset
  offset=$(python3 "$here/map_offset.py" "$work/window.ppm" "$work/expected.png") || return 1
  read -r map_left map_top <<<"$offset"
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
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
    fail "no window appeared: $(cat "$work/stderr")"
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

# 1. A fresh folder: the start locator is written at once, and the map is the Linux build's.
start
wait_for_list 1 "at start-up"
wait_for_map 1 "at start-up"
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
  box=$(timeout 60 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
    fail "$what showed no box"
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
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^hranovo$' | head -1) ||
  fail "no box told of the conflict"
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
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "--borders region.gpkg: no window appeared: $(cat "$work/stderr")"
map_on_h "$wid" "$work/windows-map.ppm"
cmp -s "$work/linux-map.ppm" "$work/windows-map.ppm" || {
  cp "$work/linux-map.ppm" "$work/windows-map.ppm" "${TMPDIR:-/tmp}/" 2>/dev/null
  fail "--borders region.gpkg: the map on H is not the Linux window's (both in ${TMPDIR:-/tmp})"
}
"$close_request" "$wid" || fail "the close request could not be sent"
wait_for_end "after --borders"

echo "ok: the Windows window under Wine draws the Linux map, edits, saves, refuses a second run," \
  "keeps a changed file, shows the error of --borders and a GeoPackage's region on H as the" \
  "Linux window does"
