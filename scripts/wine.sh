#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/wine.sh PROGRAM.exe ARGS...: runs a Windows program of the cross build under Wine, the
# emulator that CTest starts the Windows tests with. The Wine prefix is HRANOVO_WINEPREFIX, made on
# first use (wineboot -i) in a folder of its own, never the user's ~/.wine; the folders named in
# HRANOVO_WINE_DLLS (';'-separated, Linux paths) are searched for DLLs after MinGW's own runtime.
set -euo pipefail
export WINEDEBUG=-all
export WINEPREFIX=${HRANOVO_WINEPREFIX:-${TMPDIR:-/tmp}/hranovo-wine-$(id -u)}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Only one first start at a time: tests start in parallel.
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
    wineserver -w
  ) 9>"$WINEPREFIX.lock"
fi
runtime="/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)"
IFS=';' read -ra folders <<<"$runtime;/usr/x86_64-w64-mingw32/lib;${HRANOVO_WINE_DLLS:-}"
dlls=
for folder in "${folders[@]}"; do
  [ -n "$folder" ] && dlls+="${dlls:+;}Z:${folder//\//\\}"
done
export WINEPATH="$dlls"
exec wine "$@"
