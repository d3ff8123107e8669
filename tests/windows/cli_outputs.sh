#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cli_outputs.sh LINUX_CLI WINDOWS_CLI EXAMPLES: runs each command of hranovo-cli on the same
# inputs with the Linux build and, under Wine (scripts/wine.sh), with the Windows build, and
# fails unless their standard output, standard error, exit status and written files are the same
# bytes. Outputs go to files and to standard output, inputs come from files and standard input.
set -uo pipefail
linux_cli=$1
windows_cli=$2
examples=$3
wine="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/border.v6m "$examples"/faulty.v6m "$examples"/mrizkalo.csx "$work/"
cd "$work"
failures=0

# same NAME OUTPUT-FILE|- ARGS...: the command ARGS of both builds, run in the work folder with
# border.v6m on standard input, give the same bytes.
same() {
  local name=$1 output=$2
  shift 2
  local build
  for build in linux windows; do
    rm -f -- "$output.$build"
    if [ "$build" = linux ]; then
      "$linux_cli" "$@" <border.v6m >"out.$build" 2>"err.$build"
    else
      "$wine" "$windows_cli" "$@" <border.v6m >"out.$build" 2>"err.$build"
    fi
    echo $? >"status.$build"
    if [ "$output" != - ] && [ -e "$output" ]; then mv "$output" "$output.$build"; fi
  done
  local part
  for part in out err status ${output/#-/}; do
    [ -n "$part" ] || continue
    if ! cmp -s "$part.linux" "$part.windows"; then
      echo "FAIL: $name: the $part differs"
      cmp "$part.linux" "$part.windows" | head -1
      failures=$((failures + 1))
    fi
  done
}

same "check a good file" - check border.v6m
same "check a faulty file" - check faulty.v6m
same "check standard input" - check -
same "check a missing file" - check missing.v6m
same "trace to standard output" - trace -c SK -
same "trace to a file" traced.v6m trace --thin traced.v6m
same "render" map.png render -s 3 --borders border.v6m map.png
same "render with a world file" map.png render -w border.v6m map.png
same "render to standard output" - render border.v6m -
same "export as GeoJSON" out.geojson export border.v6m out.geojson
same "export as KML from standard input" - export -f kml - -
same "area" - area border.v6m
same "area as GeoJSON" - area -f geojson border.v6m -
same "compare" - compare -c CZ border.v6m
same "compare with a picture" diff.png compare --png diff.png border.v6m
same "convert" converted.v6m convert mrizkalo.csx converted.v6m
same "locate" - locate JN99JM JO70AA jn99jm XX00
same "a usage error" - render
[ "$failures" -eq 0 ] || exit 1
echo "ok: every output of hranovo-cli.exe equals the Linux build's"
