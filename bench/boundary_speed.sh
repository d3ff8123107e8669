#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hranovo-cli on a detailed region beside gdal_rasterize, the tool a GIS user reaches for to put
# a polygon onto a grid. Builds Czechia's built-in border densified to about 1.2 million vertices
# as a GeoPackage, then times, side by side in one run, the median of RUNS runs each:
#   area --boundary --cells any      beside  gdal_rasterize -at   (every touched cell)
#   area --boundary --cells centre   beside  gdal_rasterize       (the cells whose centre is in)
#   trace --boundary, compare --boundary, area --boundary --cells half
# onto the map's 144 x 120 grid, and prints the goals: any and centre within gdal_rasterize's
# time, the others within twice it.
#
#   bench/boundary_speed.sh [HRANOVO-CLI] [RUNS]     (defaults: build/cli/hranovo-cli, 9)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/cli/hranovo-cli}")
runs=${2:-9}
for tool in ogr2ogr ogrinfo gdal_rasterize gdal_translate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (gdal-bin)" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Czechia's ring from data/borders.txt (lattice units of 0.1" from 12 E, 52 N) as GeoJSON, then
# densified by ogr2ogr: a vertex every 0.00002° (about 2 m).
awk 'BEGIN { printf "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"name\":\"CZ\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[" }
     /^country CZ / { on = 1; next }
     /^country / { on = 0 }
     on && /^ring / { next }
     on { p = sprintf("[%.10f,%.10f]", 12 + $1 / 36000, 52 - $2 / 36000); if (!n++) first = p; printf "%s%s", (n > 1 ? "," : ""), p }
     END { printf ",%s]]}}]}\n", first }' data/borders.txt >"$work/cz.geojson"
ogr2ogr -f GPKG -nln czechia -segmentize 0.00002 "$work/cz.gpkg" "$work/cz.geojson"
vertices=$(ogrinfo -q -al -geom=ISO_WKT "$work/cz.gpkg" | grep -o ',' | wc -l)
"$cli" trace --force --country CZ "$work/cz.v6m"

. bench/lib.sh

# The cells that a raster of gdal_rasterize marks.
burned() { gdal_translate -q -of XYZ "$1" /vsistdout/ | awk '$3 == 1' | wc -l; }

grid=(-te 12 47 24 52 -ts 144 120 -ot Byte -burn 1 -init 0 -of GTiff)
rasterize_any() { rm -f "$work/any.tif"; gdal_rasterize -q "${grid[@]}" -at "$work/cz.gpkg" "$work/any.tif"; }
rasterize_centre() { rm -f "$work/centre.tif"; gdal_rasterize -q "${grid[@]}" "$work/cz.gpkg" "$work/centre.tif"; }

echo "Czechia densified to $vertices vertices; medians of $runs runs, in seconds"
g_any=$(median rasterize_any)
g_centre=$(median rasterize_centre)
h_any=$(median "$cli" area --boundary "$work/cz.gpkg" --cells any /dev/null)
h_centre=$(median "$cli" area --boundary "$work/cz.gpkg" --cells centre /dev/null)
h_half=$(median "$cli" area --boundary "$work/cz.gpkg" --cells half /dev/null)
h_trace=$(median "$cli" trace --force --boundary "$work/cz.gpkg" "$work/traced.v6m")
h_compare=$(median "$cli" compare --boundary "$work/cz.gpkg" "$work/cz.v6m")
cells() { "$cli" area --boundary "$work/cz.gpkg" --cells "$1" - 2>/dev/null | wc -l; }

printf '%-34s %8s %8s\n' "job" "seconds" "cells"
printf '%-34s %8s %8s\n' "gdal_rasterize -at" "$g_any" "$(burned "$work/any.tif")"
printf '%-34s %8s %8s\n' "area --boundary --cells any" "$h_any" "$(cells any)"
printf '%-34s %8s %8s\n' "gdal_rasterize" "$g_centre" "$(burned "$work/centre.tif")"
printf '%-34s %8s %8s\n' "area --boundary --cells centre" "$h_centre" "$(cells centre)"
printf '%-34s %8s %8s\n' "area --boundary --cells half" "$h_half" "$(cells half)"
printf '%-34s %8s\n' "trace --boundary" "$h_trace"
printf '%-34s %8s\n' "compare --boundary" "$h_compare"

twice_any=$(echo "2 * $g_any" | bc -l)
goal "any within gdal_rasterize -at:" "$h_any" "$g_any" s
goal "centre within gdal_rasterize:" "$h_centre" "$g_centre" s
goal "half within twice gdal_rasterize -at:" "$h_half" "$twice_any" s
goal "trace within twice gdal_rasterize -at:" "$h_trace" "$twice_any" s
goal "compare within twice gdal_rasterize -at:" "$h_compare" "$twice_any" s
