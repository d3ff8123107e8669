#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# window_identity.sh HRANOVO DESKTOP_FILE: on an X display the window's WM_CLASS is the one that
# the desktop entry's StartupWMClass names, so that the desktop ties the window to its launcher,
# and the window carries an icon. Exits 77 (skipped) when Xvfb, xdotool or xprop is missing.
set -euo pipefail
program=$1
desktop=$2

. "$(dirname "$0")/../../app/tests/testlib.sh"
needs Xvfb xdotool xprop
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$program" --data-dir "$work/data" 2>"$work/err" &
ends_with_test $!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "no window appeared: $(cat "$work/err")"

wm_class=$(xprop -id "$wid" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$startup_class" ] || fail "the desktop entry has no StartupWMClass"
# WM_CLASS(STRING) = "instance", "class"; the desktop matches StartupWMClass against the class.
[[ "$wm_class" == *", \"$startup_class\"" ]] ||
  fail "WM_CLASS is $wm_class, the desktop entry says $startup_class"
# The icon may reach the X server a while after the window is mapped. The property is read whole:
# grep -q on xprop's output would stop it midway through the icon's many numbers, and pipefail
# would take that for a failure.
has_icon() { [[ "$(xprop -id "$wid" _NET_WM_ICON 2>/dev/null)" == *'_NET_WM_ICON(CARDINAL) = '* ]]; }
icon=false
for _ in $(seq 200); do
  has_icon && { icon=true; break; }
  sleep 0.1
done
$icon || fail "the window has no icon"
echo "ok: $wm_class matches StartupWMClass=$startup_class, and the window has its icon"
