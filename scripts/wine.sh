#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/wine.sh [--console CODEPAGE | --explorer] PROGRAM ARGS...: runs a Windows program of the cross build under Wine, the
# emulator that CTest starts the Windows tests with, as a Windows desktop starts it: through
# tests/windows/desktop.exe, which hands it Windows' own environment variables and none of the
# Linux session's (DISPLAY, XDG_*, HOME, ...), for the user "Jiří", whose profile folder
# C:\users\Jiří a name beyond ASCII has. The Wine prefix is HRANOVO_WINEPREFIX, made on first use
# (wineboot -i) in a folder of its own, never the user's ~/.wine; the folders named in
# HRANOVO_WINE_DLLS (';'-separated, Linux paths) are searched for DLLs after MinGW's own runtime.
# --console and --explorer start the program in a console of its own or as Explorer does (see
# tests/windows/desktop.c).
#
# scripts/wine.sh --profile prints the Linux path of that user's profile folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
export WINEPREFIX=${HRANOVO_WINEPREFIX:-${TMPDIR:-/tmp}/hranovo-wine-$(id -u)}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine names the Windows user, and makes the profile, after the Linux one.
export USER=Jiří LOGNAME=Jiří
if [ "${1:-}" = --profile ]; then
  echo "$WINEPREFIX/drive_c/users/$USER"
  exit 0
fi
# Wine takes Windows' locale and code pages from the Linux locale, which is made beside the
# prefix when the system has not got it.
czech=cs_CZ.UTF-8
locales=$WINEPREFIX/locales
# The locale is Wine's alone: this shell may not have it.
czech_locale=(LC_ALL=$czech LANG=$czech)
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf-\?8'; then czech_locale+=(LOCPATH="$locales"); fi
launcher=$WINEPREFIX/desktop.exe
launcher_source=$here/../tests/windows/desktop.c
if [ ! -f "$WINEPREFIX/system.reg" ] || [ "$launcher_source" -nt "$launcher" ] ||
  { [ ${#czech_locale[@]} -gt 2 ] && [ ! -d "$locales/$czech" ]; }; then
  mkdir -p "$WINEPREFIX"
  # Only one first start at a time: tests start in parallel.
  (
    flock 9
    if [ ${#czech_locale[@]} -gt 2 ] && [ ! -d "$locales/$czech" ]; then
      mkdir -p "$locales"
      localedef -i cs_CZ -f UTF-8 "$locales/$czech.new"
      mv "$locales/$czech.new" "$locales/$czech"
    fi
    [ -f "$WINEPREFIX/system.reg" ] || env "${czech_locale[@]}" wineboot -i >/dev/null 2>&1
    wineserver -w
    if [ "$launcher_source" -nt "$launcher" ]; then
      x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -municode -o "$launcher.new" \
        "$launcher_source" -lshell32
      mv "$launcher.new" "$launcher"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
runtime="/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)"
IFS=';' read -ra folders <<<"$runtime;/usr/x86_64-w64-mingw32/lib;${HRANOVO_WINE_DLLS:-}"
dlls=
for folder in "${folders[@]}"; do
  [ -n "$folder" ] && dlls+="${dlls:+;}Z:${folder//\//\\}"
done
export WINEPATH="$dlls"
launcher_options=()
case $1 in
  --console)
    launcher_options=("$1" "$2")
    shift 2
    ;;
  --explorer)
    launcher_options=("$1")
    shift
    ;;
esac
# A program named by its Linux path is started by its Windows one (drive Z: is the root).
program=$1
shift
if [ -f "$program" ]; then
  case $program in
    /*) ;;
    *) program=$PWD/${program#./} ;;
  esac
  program=Z:${program//\//\\}
fi
exec env "${czech_locale[@]}" wine "$launcher" "${launcher_options[@]}" "$program" "$@"
