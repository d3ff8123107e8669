#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install.sh SOURCE_DIR BUILD_DIR APP_ID: an install into a fresh prefix holds exactly the
# expected files; the desktop entry starts the installed program with the user's data folder and
# names the installed icon; each manual page holds its program's help, the command-line tool's
# with every command's.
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
grep -q -- '--data-dir DIR' <<<"$(page "$man1/hranovo.1")" || fail "hranovo(1) lacks --data-dir"
grep -q 'hranovo-cli(1)' <<<"$(page "$man1/hranovo.1")" ||
  fail "hranovo(1) does not name hranovo-cli(1)"
commands=$("$work/prefix/bin/hranovo-cli" --help |
  awk '/^Commands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
[ -n "$commands" ] || fail "hranovo-cli --help lists no commands"
for command in $commands; do
  usage=$("$work/prefix/bin/hranovo-cli" "$command" --help | head -1)
  grep -qF -- "$usage" <<<"$(page "$man1/hranovo-cli.1")" || fail "hranovo-cli(1) lacks \"$usage\""
done
echo "ok: the install holds the $(expected_files "$source" "$id" /p | wc -l) expected files;" \
  "the manual pages hold the help of hranovo and of every hranovo-cli command ($commands)" | tr '\n' ' '
echo
