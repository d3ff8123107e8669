#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# atspi.sh HRANOVO: the real window on a virtual X display, in a D-Bus session of its own with
# the AT-SPI bus, read by a screen reader's client library (atspi_check.py). Exits 77 (skipped)
# when Xvfb, xdotool, dbus-run-session or Python's AT-SPI binding is missing.
set -euo pipefail
program=$1
here=$(dirname "$0")

. "$(dirname "$0")/testlib.sh"
needs Xvfb xdotool dbus-run-session
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "SKIP: Python's AT-SPI binding (gir1.2-atspi-2.0, python3-gi) is not installed"; exit 77; }

start_xvfb
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# In the session: the window, then the check; the window ends with the session.
dbus-run-session -- bash -c '
  "$1" --data-dir "$2/data" 2>"$2/err" &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Hranovo - " | head -1) ||
    { echo "FAIL: no window appeared: $(cat "$2/err")"; kill $app; exit 1; }
  xdotool windowfocus --sync "$wid"  # no window manager gives it the focus
  status=0
  timeout 60 /usr/bin/python3 "$3" || status=$?
  kill $app 2>/dev/null
  wait $app 2>/dev/null
  exit $status
' atspi "$program" "$work" "$here/atspi_check.py" 2>"$work/session.log" || {
  status=$?
  sed 's/^/  session: /' "$work/session.log"
  exit $status
}
