#!/usr/bin/env bash
# window_identity.sh HRANOVO DESKTOP_FILE: on an X display the window's WM_CLASS is the one that
# the desktop entry's StartupWMClass names, so that the desktop ties the window to its launcher,
# and the window carries an icon. Exits 77 (skipped) when Xvfb, xdotool or xprop is missing.
set -euo pipefail
program=$1
desktop=$2

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$program" --data-dir "$work/data" 2>"$work/err" &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "no window appeared: $(cat "$work/err")"

wm_class=$(xprop -id "$wid" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$startup_class" ] || fail "the desktop entry has no StartupWMClass"
# WM_CLASS(STRING) = "instance", "class"; the desktop matches StartupWMClass against the class.
[[ "$wm_class" == *", \"$startup_class\"" ]] ||
  fail "WM_CLASS is $wm_class, the desktop entry says $startup_class"
xprop -id "$wid" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = ' || fail "the window has no icon"
echo "ok: $wm_class matches StartupWMClass=$startup_class, and the window has its icon"
