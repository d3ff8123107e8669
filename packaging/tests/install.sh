#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install.sh SOURCE_DIR BUILD_DIR APP_ID: an install into a fresh prefix holds exactly the
# expected files; the desktop entry starts the installed program with the user's data folder and
# names the installed icon; each manual page holds its program's help, the command-line tool's
# with every command's; the installed window, started without an option on a virtual display,
# keeps its files in the user's data folder and adds none to the install. Exits 77 (skipped) at
# the end, after all the rest, without Xvfb or xdotool.
set -euo pipefail
. "$(dirname "$0")/installed.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/log" || { cat "$work/log"; fail "install"; }
diff <(expected_files "$source" "$id" "$work/prefix") \
  <(find "$work/prefix" -type f -o -type l | LC_ALL=C sort) ||
  fail "the installed files differ from the expected ones (< expected, > installed)"

desktop="$work/prefix/share/applications/$id.desktop"
grep -qx 'Exec=hranovo --user-data' "$desktop" || fail "Exec: $(grep ^Exec= "$desktop")"
grep -qx "Icon=$id" "$desktop" || fail "Icon: $(grep ^Icon= "$desktop")"
cmp -s "$work/prefix/share/icons/hicolor/scalable/apps/$id.svg" "$source/packaging/hranovo.svg" ||
  fail "the installed icon is not the window's"
"$work/prefix/bin/hranovo" --version | grep -qx 'hranovo [0-9.]*' || fail "installed hranovo --version"

man1="$work/prefix/share/man/man1"
# One line per paragraph, as a reader sees it, whatever man's width. Read whole: grep -q on man's
# output could stop man midway, and pipefail would take that for a failure.
page() { MANWIDTH=1000 man -l "$1" 2>/dev/null; }
grep -q -- '--data-dir DIR' <<<"$(page "$man1/hranovo.1.gz")" || fail "hranovo(1) lacks --data-dir"
grep -q 'hranovo-cli(1)' <<<"$(page "$man1/hranovo.1.gz")" ||
  fail "hranovo(1) does not name hranovo-cli(1)"
# The keys and clicks as --help lists them, a key and what it does on one line or two.
for key in 'H shows or hides' 'Ctrl+click on a cell' 'Shift+click appends' 'Ctrl+Z undoes' \
  'Ctrl+Y, Ctrl+Shift+Z redo' 'F1, ? shows'; do
  grep -qF "$key" <<<"$(page "$man1/hranovo.1.gz" | tr -s '\n ' '  ')" ||
    fail "hranovo(1) does not name the key in \"$key\""
done
grep -q 'installed (its executable lies in a folder named bin' <<<"$(page "$man1/hranovo.1.gz")" ||
  fail "hranovo(1) does not say where an installed hranovo keeps its files"
grep -q 'the list file is faulty or cannot be read' <<<"$(page "$man1/hranovo.1.gz")" ||
  fail "hranovo(1) does not give the exit status of a faulty list file"
commands=$("$work/prefix/bin/hranovo-cli" --help |
  awk '/^Commands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
[ -n "$commands" ] || fail "hranovo-cli --help lists no commands"
for command in $commands; do
  usage=$("$work/prefix/bin/hranovo-cli" "$command" --help | head -1)
  grep -qF -- "$usage" <<<"$(page "$man1/hranovo-cli.1.gz")" || fail "hranovo-cli(1) lacks \"$usage\""
done
echo "ok: the install holds the $(expected_files "$source" "$id" /p | wc -l) expected files;" \
  "the manual pages hold the help of hranovo and of every hranovo-cli command ($commands)" | tr '\n' ' '
echo

needs Xvfb xdotool
start_xvfb
mkdir "$work/home" "$work/cwd"
(cd "$work/cwd" && exec env -u XDG_DATA_HOME -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  HOME="$work/home" "$work/prefix/bin/hranovo" 2>"$work/err") &
app_pid=$!
ends_with_test "$app_pid"
timeout 20 xdotool search --sync --onlyvisible --name '^Hranovo - ' >/dev/null ||
  fail "the installed window did not appear: $(cat "$work/err")"
list="$work/home/.local/share/hranovo/zapiscl6.v6m"
[ "$(cat "$list" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] ||
  fail "the installed window keeps no list file in the data folder: $(cat "$work/err")"
kill -TERM "$app_pid"
wait "$app_pid" || fail "the installed window ended with status $?: $(cat "$work/err")"
diff <(expected_files "$source" "$id" "$work/prefix") \
  <(find "$work/prefix" -type f -o -type l | LC_ALL=C sort) ||
  fail "the installed window added files to the install (> added)"
[ -z "$(ls -A "$work/cwd")" ] || fail "the installed window wrote into the working folder"
echo "ok: the installed window, started without an option, keeps its border in ~/.local/share/hranovo"
