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

# run BUILD ARGS...: the command ARGS of BUILD (linux or windows), run in the current folder with
# the work folder's border.v6m on standard input; its output, errors and status go to the work
# folder's out.BUILD, err.BUILD and status.BUILD.
run() {
  local build=$1
  shift
  if [ "$build" = linux ]; then
    "$linux_cli" "$@" <"$work/border.v6m" >"$work/out.$build" 2>"$work/err.$build"
  else
    "$wine" "$windows_cli" "$@" <"$work/border.v6m" >"$work/out.$build" 2>"$work/err.$build"
  fi
  echo $? >"$work/status.$build"
}

# same NAME OUTPUT-FILE|- ARGS...: the command ARGS of both builds, run in the work folder with
# border.v6m on standard input, give the same bytes.
same() {
  local name=$1 output=$2
  shift 2
  local build
  for build in linux windows; do
    rm -f -- "$output.$build"
    run "$build" "$@"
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

# GIS files, read and written through GDAL, with GDAL's and PROJ's data from beside the program.
# The regions: the example's in a GeoPackage in ETRS89-LAEA (EPSG:3035), in a Shapefile
# without .prj, which is taken as WGS 84; and in GeoJSON naming EPSG:3035 alone, which only PROJ's
# proj.db defines. All made by the Linux GDAL.
ogr2ogr -t_srs EPSG:3035 region.gpkg "$examples/region.geojson" &&
  ogr2ogr -t_srs EPSG:3035 -lco RFC7946=NO laea.geojson "$examples/region.geojson" &&
  ogr2ogr noprj.shp "$examples/region.geojson" && rm noprj.prj || {
  echo "FAIL: ogr2ogr could not make the regions"
  exit 1
}
for boundary in region.gpkg noprj.shp laea.geojson; do
  same "trace --boundary $boundary" region.v6m trace --boundary "$boundary" region.v6m
  for cells in any centre half; do
    same "area --boundary $boundary --cells $cells" - area --boundary "$boundary" --cells "$cells" -
  done
  same "compare --boundary $boundary" - compare --boundary "$boundary" border.v6m
  same "borders --boundary $boundary" borders.txt borders --boundary "$boundary" borders.txt
done
same "a --layer and --where" - \
  trace --boundary region.gpkg --layer region --where "name LIKE 'Brno%'" -
same "a --fid" - area --boundary noprj.shp --fid 0 -
same "a filter that chooses nothing" - trace --boundary region.gpkg --where "name = 'Praha'" -
same "an unknown layer" - trace --boundary region.gpkg --layer nothing -

# A PROJ_DATA that the user set is PROJ's folder, not the one beside the program: one without
# proj.db leaves EPSG:3035 unknown, and the command fails as the Linux build's does with the same
# PROJ_DATA. cmd runs a batch file that sets it for the program.
mkdir no-proj-data
printf '@set PROJ_DATA=%%~dp0no-proj-data\r\n@%%*\r\n' >with-proj-data.bat
windows_path() {  # windows_path FILE: FILE's absolute path as Windows sees it, on drive Z:
  local path
  path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  echo "Z:${path//\//\\}"
}
"$wine" cmd /c "$(windows_path with-proj-data.bat)" "$(windows_path "$windows_cli")" \
  trace --boundary laea.geojson - >out.windows 2>err.windows
echo $? >status.windows
PROJ_DATA=$work/no-proj-data "$linux_cli" trace --boundary laea.geojson - >out.linux 2>err.linux
echo $? >status.linux
if [ "$(cat status.linux)" -ne 2 ] || ! cmp -s status.linux status.windows ||
  ! cmp -s err.linux err.windows; then
  echo "FAIL: PROJ_DATA set by the user: not PROJ's folder: $(cat err.windows)"
  failures=$((failures + 1))
fi

# same_geodata NAME OUTPUT ARGS...: the command ARGS of each build writes OUTPUT (and what it
# writes beside it) in a folder of its own, named for the build; the same files are written, and
# the Linux ogrinfo reads from both the same layers, fields, CRS and features.
same_geodata() {
  local name=$1 output=$2
  shift 2
  local build
  for build in linux windows; do
    rm -rf "$work/$build" && mkdir "$work/$build"
    (cd "$work/$build" && run "$build" "$@")
    (cd "$work/$build" && ls && ogrinfo -ro -al "$output" 2>&1) >"$work/read.$build"
  done
  if ! grep -q '^OGRFeature' read.linux; then
    echo "FAIL: $name: the Linux build's output holds no feature: $(head -3 err.linux read.linux)"
    failures=$((failures + 1))
  fi
  local part
  for part in out err status read; do
    if ! cmp -s "$part.linux" "$part.windows"; then
      echo "FAIL: $name: the $part differs"
      diff "$part.linux" "$part.windows" | head -5
      failures=$((failures + 1))
    fi
  done
}
same_geodata "export as a GeoPackage" out.gpkg export ../border.v6m out.gpkg
same_geodata "export as a Shapefile" out.shp export --layer cells ../border.v6m out.shp
same_geodata "export as FlatGeobuf" out.fgb export --layer line ../border.v6m out.fgb
same_geodata "export as GML" out.gml export ../border.v6m out.gml
same_geodata "area as a GeoPackage" area.gpkg area --boundary ../region.gpkg --cells half area.gpkg
same_geodata "area as a Shapefile" area.shp area --boundary ../noprj.shp --out-layer cells area.shp
same_geodata "area as FlatGeobuf" area.fgb area --boundary ../region.gpkg --out-layer area area.fgb
same "area as CSV" area.csv area --boundary region.gpkg --cells centre area.csv
[ "$failures" -eq 0 ] || exit 1
echo "ok: every output of hranovo-cli.exe equals the Linux build's"
