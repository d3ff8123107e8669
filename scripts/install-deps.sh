#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that Hranovo needs; installs nothing when they are all there.
#   install-deps.sh          what building and running hranovo and hranovo-cli needs
#   install-deps.sh --test   that, and everything the tests, benchmarks and packaging need
#   install-deps.sh --windows  that, and the Windows build of scripts/windows.sh: MinGW-w64, Wine,
#                            NSIS, the tools for the icon, and what builds from Debian's sources
#                            (tclsh for SQLite's one-file source, sqlite3 for PROJ's proj.db)
# Runs apt-get as root, through sudo when needed. apt's own output goes to a log, shown only
# when the install fails.
set -euo pipefail

# Building and running the window and the command-line tool, and their manual pages.
window_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libxkbcommon-dev libpng-dev
  libqt6svg6 qt6-wayland fonts-liberation
  libgdal-dev help2man man-db
)
# The tests, benchmarks, sanitizer and fuzz builds, the Debian package and the checks of the
# packaging (CPack runs file on the binaries to compute the package's dependencies; man reads the
# pages back; lintian checks the package; git lists the tracked files for a fresh copy of the
# project; strace holds a command's write while a test sends it a signal; bindfs mounts one folder
# twice, as a share that two machines mount; python3-gdal makes the GIS fixtures and judges their
# validity by GEOS, and gmt-dcw gives real borders to them).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils openbox fluxbox icewm libx11-dev libxtst-dev
  weston xwayland
  at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0
  desktop-file-utils appstream dpkg-dev file git lintian
  gdal-bin strace bindfs python3-gdal gmt-dcw
)

# The cross build for Windows (its Qt is built against the host's qt6-base-dev of the same
# version), its zip and installer, and its tests under Wine.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev wine wine64 nsis qt6-base-dev-tools googletest zlib1g-dev zip
  librsvg2-bin icoutils unzip
  tcl sqlite3
)

case "${1-}" in
  "") packages=("${window_packages[@]}") ;;
  --test) packages=("${window_packages[@]}" "${test_packages[@]}") ;;
  --windows) packages=("${window_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  *) echo "usage: $0 [--test | --windows]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${#missing[@]} packages: ${missing[*]}"
log=$(mktemp)
if ! { "${sudo[@]}" apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  rm -f "$log"
  echo "Installing the packages failed." >&2
  exit 1
fi
rm -f "$log"
