#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands of hranovo-cli.exe that read and write no GIS file, under Wine, with GDAL linked
# beside the same program built without it: GDAL is set up only by the commands that need it, so
# check, locate and trace --country must take no longer. Both programs run from the portable
# folder (the one without GDAL as a copy in it, so that both load the same DLLs), in one Wine
# prefix, their runs interleaved; prints the median wall time of RUNS runs of each and the goal.
#
#   bench/wine_cli_start.sh PORTABLE WITHOUT_GDAL.exe [RUNS]     (RUNS: 21 by default)
#
# PORTABLE: the portable folder of scripts/windows.sh (build-windows/hranovo-<version>-windows-
# x86_64); WITHOUT_GDAL.exe: hranovo-cli.exe of a cross build with -DHRANOVO_GDAL=OFF. The Wine
# prefix is HRANOVO_WINEPREFIX, as for scripts/wine.sh; HRANOVO_WINE_DLLS is not needed.
set -euo pipefail
cd "$(dirname "$0")/.."
portable=$(realpath "$1")
without=$(realpath "$2")
runs=${3:-21}
wine=$PWD/scripts/wine.sh
work=$(mktemp -d)
trap 'rm -rf "$work" "$portable/hranovo-cli-without-gdal.exe"' EXIT
cp "$without" "$portable/hranovo-cli-without-gdal.exe"
x86_64-w64-mingw32-strip "$portable/hranovo-cli-without-gdal.exe"
cp examples/border.v6m "$work/"
cd "$work"

# The wall time of one run, in milliseconds.
time_of() {
  local start end
  start=$(date +%s%N)
  "$wine" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$wine" "$portable/hranovo-cli.exe" --version >/dev/null # the prefix and wineserver, started
worst=0
printf '%-22s %12s %12s\n' command "without GDAL" "with GDAL"
for command in "check border.v6m" "locate JN99JM" "trace --country SK -"; do
  read -ra arguments <<<"$command"
  : >without.ms
  : >with.ms
  for ((i = 0; i < runs; i++)); do
    time_of "$portable/hranovo-cli-without-gdal.exe" "${arguments[@]}" >>without.ms
    time_of "$portable/hranovo-cli.exe" "${arguments[@]}" >>with.ms
  done
  before=$(median <without.ms)
  after=$(median <with.ms)
  printf '%-22s %9s ms %9s ms\n' "$command" "$before" "$after"
  extra=$((after - before))
  [ "$extra" -le "$worst" ] || worst=$extra
done
echo "goal: with GDAL no slower than without (the medians' largest difference: $worst ms)"
