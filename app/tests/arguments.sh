#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# arguments.sh HRANOVO: the window program's command line. --help and --version (-h, -v) answer
# without a display, and the help names every key the window answers; any other argument but
# --data-dir DIR, --user-data and --borders FILE with --layer NAME and --where EXPR is a usage
# error with status 2 that touches no file, and so are --layer and --where without --borders; --data-dir
# and --user-data keep the list file in the folder they name, which is made private when missing,
# and nowhere else. Without an option, a program in a folder named bin, as an install puts it,
# keeps the list file in the user's data folder, and one anywhere else beside itself.
set -uo pipefail
program=$1
. "$(dirname "$0")/testlib.sh"
mkdir "$work/bin" "$work/cwd"
cp "$program" "$work/bin/hranovo"
cd "$work/cwd"

fail() { echo "FAIL: $*"; exit 1; }
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

"${no_display[@]}" "$work/bin/hranovo" --help >"$work/out" 2>"$work/err" || fail "--help: status $?"
head -1 "$work/out" | grep -qx 'Usage: hranovo \[--data-dir DIR | --user-data\]' ||
  fail "--help: $(head -1 "$work/out")"
for option in --data-dir --user-data --borders --layer --where --help --version; do
  grep -q "^  $option" "$work/out" || fail "--help does not list $option"
done
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
# The keys of the window, each as the help names it.
for key in 'arrow keys' Space Enter Backspace 'H shows or hides' 'Ctrl+click on a cell' \
  'Shift+click appends' 'Ctrl+Z undoes' 'Ctrl+Y, Ctrl+Shift+Z redo' 'F1, ? shows'; do
  tr -s '\n ' '  ' <"$work/out" | grep -qF "$key" || fail "--help does not name the key $key"
done
"${no_display[@]}" "$work/bin/hranovo" -h >"$work/short" 2>"$work/err" || fail "-h: status $?"
cmp -s "$work/out" "$work/short" || fail "-h is not --help: $(head -1 "$work/short") $(cat "$work/err")"
"${no_display[@]}" "$work/bin/hranovo" --version >"$work/out" 2>"$work/err" || fail "--version: status $?"
grep -qx 'hranovo [0-9]*\.[0-9]*' "$work/out" || fail "--version: $(cat "$work/out")"
"${no_display[@]}" "$work/bin/hranovo" -v >"$work/short" 2>"$work/err" || fail "-v: status $?"
cmp -s "$work/out" "$work/short" || fail "-v is not --version: $(cat "$work/short" "$work/err")"

# Usage errors: status 2, one line naming the fault and the help, and no file made anywhere.
usage_error() {  # usage_error WHAT ARGUMENTS...
  local what=$1
  shift
  "${no_display[@]}" "$work/bin/hranovo" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "$*: exit status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^hranovo: $what.* (see hranovo --help)$" "$work/err" ||
    fail "$*: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$*: wrote to standard output"
  [ -z "$(ls -A "$work/cwd")" ] && [ "$(ls "$work/bin")" = hranovo ] || fail "$*: made a file"
}
usage_error 'unknown argument "--bogus"' --bogus
usage_error 'unknown argument "-platform"' -platform offscreen
usage_error 'unknown argument "zapiscl6.v6m"' zapiscl6.v6m
usage_error 'unknown argument "--help=x"' --help=x
usage_error '--data-dir needs a folder' --data-dir
usage_error '--data-dir needs a folder' --data-dir=
usage_error '--data-dir is given twice' --data-dir a --data-dir=b
usage_error '--user-data is given twice' --user-data --user-data
usage_error '--data-dir and --user-data' --data-dir a --user-data
usage_error 'unknown argument "--bogus"' --help --bogus
usage_error 'unknown argument "-x"' -x
usage_error 'unknown argument "-hv"' -hv
usage_error '--borders needs a file' --borders
usage_error '--borders needs a file, not an empty name' --borders=
usage_error '--borders is given twice' --borders a --borders=b
usage_error '--layer needs --borders' --layer x
usage_error '--where needs --borders' --data-dir a --where "name = 'x'"
usage_error '--layer needs a layer' --borders a --layer
usage_error "--where needs a filter, not an empty one" --borders a --where=

# Starts the window ($started_as, by default $work/bin/hranovo) offscreen with ENV-ARGS... --
# ARGUMENTS..., waits for its first list file at LIST, and ends it with SIGTERM.
runs_with_list_at() {  # runs_with_list_at LIST ENV-ARGS... -- ARGUMENTS...
  local list=$1
  shift
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "${environment[@]}" \
    "${started_as-$work/bin/hranovo}" "$@" 2>"$work/err" &
  app_pid=$!
  ends_with_test "$app_pid"
  for _ in $(seq 100); do [ -s "$list" ] && break; sleep 0.1; done
  [ "$(cat "$list" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] ||
    fail "$*: no list file at $list: $(cat "$work/err")"
  kill -TERM "$app_pid"
  wait "$app_pid" || fail "$*: exit status $?"
  [ ! -e "$work/bin/zapiscl6.v6m" ] || fail "$*: a list file beside the executable too"
}
mode() { stat -c %a "$1"; }

runs_with_list_at "$work/data/a/b/zapiscl6.v6m" -- --data-dir "$work/data/a/b"
for folder in data data/a data/a/b; do
  [ "$(mode "$work/$folder")" = 700 ] || fail "--data-dir made $folder with mode $(mode "$work/$folder")"
done
# A folder named like one of Qt's own options is a folder, relative to where the program starts.
runs_with_list_at "$work/cwd/-reverse/zapiscl6.v6m" -- --data-dir=-reverse
# A folder named in bytes that are not UTF-8 is that folder, byte for byte.
runs_with_list_at "$work/"$'data-\xe9'"/zapiscl6.v6m" -- --data-dir "$work/"$'data-\xe9'
# A folder that is there keeps its mode.
mkdir -m 755 "$work/open"
runs_with_list_at "$work/open/zapiscl6.v6m" -- --data-dir "$work/open"
[ "$(mode "$work/open")" = 755 ] || fail "--data-dir changed the mode of a folder that was there"

runs_with_list_at "$work/xdg/hranovo/zapiscl6.v6m" XDG_DATA_HOME="$work/xdg" -- --user-data
runs_with_list_at "$work/home/.local/share/hranovo/zapiscl6.v6m" XDG_DATA_HOME= HOME="$work/home" \
  -- --user-data
[ "$(mode "$work/home/.local")" = 700 ] || fail "--user-data made ~/.local with mode $(mode "$work/home/.local")"

# No option: the program in $work/bin counts as installed and keeps the list file in the user's
# data folder; a copy in a folder of its own keeps it beside itself, and so does a program reached
# by a link in a folder named bin, which is where the link leads.
runs_with_list_at "$work/installed/hranovo/zapiscl6.v6m" XDG_DATA_HOME="$work/installed" --
mkdir "$work/portable" "$work/links" "$work/links/bin"
cp "$program" "$work/portable/hranovo"
ln -s "$work/portable/hranovo" "$work/links/bin/hranovo"
for started_as in "$work/portable/hranovo" "$work/links/bin/hranovo"; do
  rm -f "$work/portable/zapiscl6.v6m"
  runs_with_list_at "$work/portable/zapiscl6.v6m" XDG_DATA_HOME="$work/portable-data" --
  [ ! -e "$work/portable-data" ] || fail "$started_as: made the user's data folder"
done
unset started_as

# A file where the folder should be: the error on the terminal (and in a box, which no one
# closes here), and no list file.
touch "$work/file"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 5 \
  "$work/bin/hranovo" --data-dir "$work/file/sub" 2>"$work/err"
grep -qx "hranovo: Cannot create folder \"$work/file/sub\". Not a directory" "$work/err" ||
  fail "a file in the way: $(cat "$work/err")"
[ ! -e "$work/bin/zapiscl6.v6m" ] || fail "a file in the way: a list file beside the executable"

echo "ok: --help, --version, -h, -v, twelve usage errors, --data-dir, --user-data and no option"
