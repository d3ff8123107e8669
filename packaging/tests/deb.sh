#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# deb.sh SOURCE_DIR BUILD_DIR APP_ID: CPack's Debian package holds exactly the expected files
# under /usr; its dependencies, computed from the binaries, name the Qt libraries and the plugins
# loaded at run time, and each is a package that Debian has; the programs it holds run on this
# system's libraries, and its window starts; lintian finds neither errors nor warnings in it.
# Exits 77 (skipped) at the end, after all the rest, when lintian is not installed.
set -euo pipefail
. "$(dirname "$0")/installed.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1 ||
  { cat "$work/log"; fail "cpack"; }
debs=("$work"/out/hranovo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package: $(ls "$work/out")"
deb=${debs[0]}

# Files and links, not folders: the sixth field of each line, which starts with "./".
diff <(expected_files "$source" "$id" ./usr) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort) ||
  fail "the package's files differ from the expected ones (< expected, > packaged)"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# The package names alone, one a line, without versions and alternatives.
names() { tr ',|' '\n\n' <<<"$1" | awk 'NF { print $1 }' | sort -u; }
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libqt6svg6; do
  names "$depends" | grep -qxF "$package" || fail "Depends lacks $package: $depends"
done
names "$recommends" | grep -qxF qt6-wayland || fail "Recommends lacks qt6-wayland: $recommends"
for package in $(names "$depends, $recommends"); do
  apt-cache show --no-all-versions "$package" >/dev/null 2>&1 ||
    fail "the dependency $package is no package that Debian has"
done

dpkg-deb -x "$deb" "$work/root"
for program in hranovo hranovo-cli; do
  ! ldd "$work/root/usr/bin/$program" | grep 'not found' || fail "$program: libraries missing"
  "$work/root/usr/bin/$program" --version | grep -qx "$program [0-9.]*" || fail "$program --version"
done
# GDAL is the command-line tool's alone: the window never loads it, and the package depends on
# it where the tool was built with it.
! ldd "$work/root/usr/bin/hranovo" | grep -q libgdal || fail "hranovo links GDAL"
if ldd "$work/root/usr/bin/hranovo-cli" | grep -q libgdal; then
  names "$depends" | grep -q '^libgdal' || fail "Depends lacks libgdal: $depends"
fi
# The packaged window starts: its start-up writes the first list file, and a signal ends it.
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/hranovo" --data-dir "$work/data" 2>"$work/err" &
app_pid=$!
ends_with_test "$app_pid"
for _ in $(seq 100); do [ -s "$work/data/zapiscl6.v6m" ] && break; sleep 0.1; done
[ "$(cat "$work/data/zapiscl6.v6m" 2>/dev/null)" = "$(printf 'JN99JM\r\n')" ] ||
  fail "the packaged window wrote no list file: $(cat "$work/err")"
kill -TERM "$app_pid"
wait "$app_pid" || fail "the packaged window ended with status $?: $(cat "$work/err")"

echo "ok: $(basename "$deb"): the expected files; Depends: $depends; Recommends: $recommends"

needs lintian
# Its notes at the level "info" are the notes of a package built without Debian's own build
# flags and tools; errors and warnings are faults of the package.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
echo "ok: lintian finds no error and no warning"
