#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scaled_xvfb.sh HRANOVO CLI WINDOW_IMAGE MAP_OFFSET: the window on a scaled screen (QT_SCALE_FACTOR
# 1.5 and 2) of a virtual 1024 x 768 X display. The cell size comes from the screen's own pixels,
# 5 as on an unscaled screen of that size, and the map is shown one picture pixel to one screen
# pixel: the window's picture holds, pixel for pixel, what "hranovo-cli render -s 5" draws; a
# click on a cell appends that cell. Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
program=$1
cli=$2
window_image=$3
map_offset=$4
. "$(dirname "$0")/testlib.sh"
needs Xvfb xdotool python3

start_xvfb
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

for scale in 1.5 2; do
  folder=$work/scale-$scale
  mkdir "$folder"
  QT_SCALE_FACTOR=$scale "$program" --data-dir "$folder" >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  ends_with_test "$app_pid"
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
    fail "at scale $scale no window appeared"
  wait_until 5 map_shows 1 ||
    fail "at scale $scale the map is not the render at cell size 5 pixel for pixel"
  # The centre of cell (83, 60), in the screen's pixels.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove --sync $((X + map_left + 82 * 5 + 2)) $((Y + map_top + 59 * 5 + 2)) click 1
  wait_until 5 map_shows 2 || fail "at scale $scale a click did not append the cell under it"
  kill "$app_pid"
  wait "$app_pid" || true
done
echo "ok: at scales 1.5 and 2 the map has the screen's pixels and clicks name the cell under them"
