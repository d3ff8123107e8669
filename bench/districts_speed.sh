#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# area --per-feature on a layer of districts beside gdal_rasterize, which burns every feature of
# a layer into a grid at once. Makes a layer of 5,000 polygons tiling the map (the Voronoi
# tessellation of 5,000 random points, by SpatiaLite's GEOS through ogr2ogr, clipped to the map:
# about 3.5 cells each) and times, side by side in one run, the median of RUNS runs each:
#   gdal_rasterize -a FIELD -te 12 47 24 52 -ts 144 120     (every cell's feature, by its centre)
#   area --boundary --per-feature FIELD --cells centre OUT.txt   (every cell of every feature)
# and the same with --cells any, and to a GeoPackage of both layers; then prints the goal: the
# text output within twice gdal_rasterize's time, its memory under 200 MB.
#
#   bench/districts_speed.sh [HRANOVO-CLI] [RUNS]     (defaults: build/cli/hranovo-cli, 9)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/cli/hranovo-cli}")
runs=${2:-9}
for tool in ogr2ogr ogrinfo gdal_rasterize; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (gdal-bin)" >&2; exit 77; }
done
ogrinfo -q :memory: -dialect SQLite -sql "SELECT VoronojDiagram(MakePoint(0, 0))" >/dev/null 2>&1 ||
  { echo "GDAL's SQLite dialect has no SpatiaLite here (VoronojDiagram)" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 5,000 points at random (a fixed seed), their Voronoi cells, each clipped to the map.
awk 'BEGIN { srand(30); print "x,y"; for (i = 0; i < 5000; i++) printf "%.6f,%.6f\n", 12 + 12 * rand(), 47 + 5 * rand() }' >"$work/points.csv"
ogr2ogr -f GPKG -nln points -a_srs EPSG:4326 -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
  "$work/points.gpkg" "$work/points.csv"
ogr2ogr -f GPKG -nln voronoi -explodecollections -dialect SQLite \
  -sql "SELECT VoronojDiagram(ST_Collect(geom)) AS geom FROM points" "$work/voronoi.gpkg" "$work/points.gpkg"
ogr2ogr -f GPKG -nln districts -nlt POLYGON -dialect SQLite \
  -sql "SELECT ST_Intersection(geom, BuildMbr(12, 47, 24, 52, 4326)) AS geom, fid + 0 AS code FROM voronoi" \
  "$work/districts.gpkg" "$work/voronoi.gpkg"
features=$(ogrinfo -so "$work/districts.gpkg" districts | awk -F': ' '/Feature Count/ { print $2 }')

. bench/lib.sh
# The largest resident size of one run, in MB.
memory() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'; }

burn=(gdal_rasterize -q -a code -te 12 47 24 52 -ts 144 120 -ot Int32 "$work/districts.gpkg" "$work/districts.tif")
rasterize() { rm -f "$work/districts.tif" && "${burn[@]}"; }
per_feature() { "$cli" area --boundary "$work/districts.gpkg" --per-feature code --cells "$1" "$2"; }

echo "$features districts tiling the map; medians of $runs runs, in seconds"
g=$(median rasterize)
h_centre=$(median per_feature centre "$work/centre.txt")
h_any=$(median per_feature any "$work/any.txt")
h_gpkg=$(median per_feature any "$work/any.gpkg")
m_centre=$(memory "$cli" area --boundary "$work/districts.gpkg" --per-feature code --cells centre "$work/centre.txt")
m_gpkg=$(memory "$cli" area --boundary "$work/districts.gpkg" --per-feature code --cells any "$work/any.gpkg")

printf '%-52s %8s %8s %8s\n' "job" "seconds" "MB" "cells"
printf '%-52s %8s %8s %8s\n' "gdal_rasterize -a code" "$g" "$(rm -f "$work/districts.tif" && memory "${burn[@]}")" "17280"
printf '%-52s %8s %8s %8s\n' "area --per-feature code --cells centre OUT.txt" "$h_centre" "$m_centre" "$(wc -l <"$work/centre.txt")"
printf '%-52s %8s %8s %8s\n' "area --per-feature code --cells any OUT.txt" "$h_any" "" "$(wc -l <"$work/any.txt")"
printf '%-52s %8s %8s\n' "area --per-feature code --cells any OUT.gpkg" "$h_gpkg" "$m_gpkg"

goal "--per-feature centre within twice gdal_rasterize:" "$h_centre" "$(echo "2 * $g" | bc -l | awk '{ printf "%.3f", $1 }')" s
goal "--per-feature memory under 200 MB:" "$m_centre" 200 MB
goal "--per-feature to a GeoPackage, memory under 200 MB:" "$m_gpkg" 200 MB
