#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# start.sh [ARGUMENTS]: installs what the window and the command-line tool need, builds just
# those two and their manual pages in build/, and starts the window with ARGUMENTS (see build/app/hranovo --help); with
# none, with the border in the user's data folder (--user-data). The build's own output goes to
# build/start.log, shown only when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build
log=build/start.log
echo "Building hranovo and hranovo-cli in build/ (log: $log)"
{
  # A build made by scripts/build.sh is used as it is, tests and all.
  [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF
  # The manual pages are there where help2man is (man -l build/packaging/hranovo.1.gz).
  targets=(hranovo hranovo-cli)
  grep -q '^build manpages:' build/build.ninja && targets+=(manpages)
  cmake --build build --target "${targets[@]}"
} >"$log" 2>&1 || {
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is in $log." >&2
  exit 1
}

if [ $# -eq 0 ]; then
  # The folder that hranovo --user-data uses.
  data_home=${XDG_DATA_HOME-}
  [[ "$data_home" == /* ]] || data_home=$HOME/.local/share
  echo "Starting Hranovo; the border is kept in ${data_home%/}/hranovo/zapiscl6.v6m"
  set -- --user-data
else
  echo "Starting Hranovo as build/app/hranovo $*"
fi
exec build/app/hranovo "$@"
