#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hranovo-cli as a GIS user meets it: every polygon it writes is valid by GEOS's rules, boundary
# files as real data has them (slightly invalid, from a pipe, a GeoPackage with a write-ahead
# log) give the region that GEOS makes valid, and no command writes over a file it reads.
# Fixtures are made by GDAL in the test; the countries of GMT's DCW when gmt-dcw is installed.
# Usage: gis_files.sh HRANOVO-CLI
set -uo pipefail
cli=$1
here=$(dirname "$0")
source "$here/../../app/tests/testlib.sh"
needs ogr2ogr ogrinfo

# A Python with GDAL's bindings (python3-gdal), which the fixtures and the validity check need.
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'from osgeo import ogr' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "SKIP: python3-gdal is not installed"; exit 77; }

# gis.py: the fixtures and checks, through GDAL and GEOS.
cat >"$work/gis.py" <<'EOF'
import sys
from osgeo import gdal, ogr
gdal.UseExceptions()
command = sys.argv[1]

def write(path, features):
    """features: WKT strings, one feature each, in WGS 84 (no CRS declared: GeoJSON's default)."""
    out = ogr.GetDriverByName('GeoJSON').CreateDataSource(path)
    layer = out.CreateLayer('region', geom_type=ogr.wkbUnknown)
    for wkt in features:
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        layer.CreateFeature(feature)

if command == 'invalid':  # every polygon of every layer of a file that GEOS finds invalid
    data = gdal.OpenEx(sys.argv[2], gdal.OF_VECTOR)
    for layer in data:
        for feature in layer:
            geometry = feature.GetGeometryRef()
            if geometry is not None and geometry.GetDimension() == 2 and not geometry.IsValid():
                print(layer.GetName(), feature.GetFID())
elif command == 'made-valid':  # each feature made valid by the structure method, then united
    data = gdal.OpenEx(sys.argv[2], gdal.OF_VECTOR)
    union = None
    for feature in data.GetLayer(0):
        geometry = feature.GetGeometryRef().MakeValid(['METHOD=STRUCTURE'])
        union = geometry if union is None else union.Union(geometry)
    write(sys.argv[3], [union.ExportToWkt()])
elif command == 'board':  # map cells 30 to 40 by 30 to 40: the rim and every other cell within
    board = ogr.Geometry(ogr.wkbMultiPolygon)
    for column in range(30, 41):
        for row in range(30, 41):
            if column in (30, 40) or row in (30, 40) or (column + row) % 2 == 0:
                west, north = 12 + (column - 1) / 12, 52 - (row - 1) / 24
                square = ogr.CreateGeometryFromWkt('POLYGON ((%r %r,%r %r,%r %r,%r %r,%r %r))' % (
                    west, north, west, north - 1 / 24, west + 1 / 12, north - 1 / 24,
                    west + 1 / 12, north, west, north))
                board.AddGeometry(square)
    write(sys.argv[2], [board.UnionCascaded().ExportToWkt()])
elif command == 'wkt':  # a GeoJSON layer of the features given as WKT
    write(sys.argv[2], sys.argv[3:])
elif command == 'dcw':  # countries of GMT's DCW, one feature each
    root = gdal.OpenEx(sys.argv[2], gdal.OF_MULTIDIM_RASTER).GetRootGroup()
    def scaled(name):
        array = root.OpenMDArray(name)
        attributes = {a.GetName(): a.Read() for a in array.GetAttributes()}
        return [int(v) for v in array.ReadAsArray()], attributes['min'], attributes['scale']
    features = []
    for code in sys.argv[4:]:
        lon, lon_min, lon_scale = scaled(code + '_lon')
        lat, lat_min, lat_scale = scaled(code + '_lat')
        multi = ogr.Geometry(ogr.wkbMultiPolygon)
        ring = None
        for x, y in list(zip(lon, lat)) + [(65535, 0)]:
            if x == 65535 and y == 0:  # starts a ring
                if ring is not None and ring.GetPointCount() > 2:
                    ring.CloseRings()
                    polygon = ogr.Geometry(ogr.wkbPolygon)
                    polygon.AddGeometry(ring)
                    multi.AddGeometry(polygon)
                ring = ogr.Geometry(ogr.wkbLinearRing)
                continue
            ring.AddPoint_2D(lon_min + x / lon_scale, lat_min + y / lat_scale)
        features.append(multi.ExportToWkt())
    write(sys.argv[3], features)
EOF
gis() { "$python" "$work/gis.py" "$@" 2>>"$work/gdal.log"; }

# run ARGS...: hranovo-cli's exit status in $status, its output in $work/stdout and $work/stderr.
run() {
  "$cli" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
}
# one_error FRAGMENT: the last run failed with one line of error, exit status 2, holding FRAGMENT.
one_error() {
  [ "$status" -eq 2 ] || fail "exit status $status, not 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "not one line of error"
  grep -qF -- "$1" "$work/stderr" || fail "the error does not say \"$1\""
}
# region_figures: the cells and areas that the last area run printed, without the command's name.
region_figures() { sed -n 's/^hranovo-cli area: \([0-9]* cells.*\)$/\1/p' "$work/stderr"; }

echo "Every polygon written is valid: every country by every rule, and cells touching at corners"
for country in AT BY CZ DE HU IT PL RO SK UA; do
  for rule in any centre half; do
    out="$work/$country-$rule.geojson"
    run area --country "$country" --cells "$rule" "$out"
    [ "$status" -eq 0 ] || fail "area --country $country --cells $rule: exit status $status"
    invalid=$(gis invalid "$out")
    [ -z "$invalid" ] || fail "$country by $rule: GEOS finds invalid: $invalid"
  done
done
# A checkerboard in a frame, as a region: holes that touch the frame and each other, and parts
# that touch only at corners.
gis board "$work/board.geojson"
run area --boundary "$work/board.geojson" --cells centre "$work/board-area.geojson"
[ "$status" -eq 0 ] || fail "area of the checkerboard: exit status $status"
grep -q '^hranovo-cli area: 81 cells' "$work/stderr" || fail "the checkerboard's cells are not 81"
invalid=$(gis invalid "$work/board-area.geojson")
[ -z "$invalid" ] || fail "the checkerboard: GEOS finds invalid: $invalid"
# Each format of the area's polygons, and export's cells.
for format in kml gpkg fgb shp; do
  run area --country AT --cells any --out-layer area "$work/at.$format"
  [ "$status" -eq 0 ] || fail "area to .$format: exit status $status"
  invalid=$(gis invalid "$work/at.$format")
  [ -z "$invalid" ] || fail "AT as .$format: GEOS finds invalid: $invalid"
done
"$cli" trace --country AT "$work/at.v6m" 2>"$work/stderr" || fail "trace: exit status $?"
run export --layer cells "$work/at.v6m" "$work/at-cells.gpkg"
invalid=$(gis invalid "$work/at-cells.gpkg")
[ "$status" -eq 0 ] && [ -z "$invalid" ] || fail "export's cells: GEOS finds invalid: $invalid"

echo "Boundaries as real data has them give the region that GEOS makes valid"
if [ -f /usr/share/gmt-dcw/dcw-gmt.nc ]; then
  # Czechia and Slovakia from the DCW: each slightly invalid, their shared border drawn twice.
  gis dcw /usr/share/gmt-dcw/dcw-gmt.nc "$work/czsk.geojson" CZ SK
else
  echo "  (gmt-dcw is not installed: a made pair of rings that share a border drawn twice)"
  gis wkt "$work/czsk.geojson" \
    "POLYGON ((13 49,15 49,15.000000001 49.5,15 50,13 50,14 49.5,14 49.6,13 49))" \
    "POLYGON ((15 49,17 49,17 50,15 50,15.0000000004 49.5000000003,15 49))"
fi
gis wkt "$work/bowtie.geojson" "POLYGON ((13 48,15 50,15 48,13 50,13 48))"
gis wkt "$work/hole-outside.geojson" \
  "POLYGON ((13 48,14 48,14 49,13 49,13 48),(15 48,16 48,16 49,15 49,15 48))"
gis wkt "$work/overlap-one.geojson" \
  "MULTIPOLYGON (((13 48,15 48,15 50,13 50,13 48)),((14 49,16 49,16 51,14 51,14 49)))"
gis wkt "$work/overlap-two.geojson" "POLYGON ((13 48,15 48,15 50,13 50,13 48))" \
  "POLYGON ((14 49,16 49,16 51,14 51,14 49))"
for fixture in czsk bowtie overlap-one; do
  gis made-valid "$work/$fixture.geojson" "$work/$fixture-valid.geojson"
done
# A hole takes area away, and none outside its shell (GEOS's structure method would keep it).
gis wkt "$work/hole-outside-valid.geojson" "POLYGON ((13 48,14 48,14 49,13 49,13 48))"
for fixture in czsk bowtie hole-outside overlap-one; do
  for rule in any centre half; do
    run area --boundary "$work/$fixture-valid.geojson" --cells "$rule" "$work/expected.txt"
    [ "$status" -eq 0 ] || fail "$fixture made valid by GEOS, $rule: exit status $status"
    expected=$(region_figures)
    run area --boundary "$work/$fixture.geojson" --cells "$rule" "$work/got.txt"
    [ "$status" -eq 0 ] || fail "$fixture by $rule: exit status $status"
    grep -q 'features of "region" were not valid polygons and were made valid$' "$work/stderr" ||
      fail "$fixture: stderr does not say what was made valid"
    [ "$(region_figures)" = "$expected" ] ||
      fail "$fixture by $rule: $(region_figures), not as made valid: $expected"
    cmp -s "$work/expected.txt" "$work/got.txt" || fail "$fixture by $rule: other cells"
    [ -s "$work/got.txt" ] || fail "$fixture by $rule: no cells"
  done
  echo "  $fixture: $expected"
done
run area --boundary "$work/overlap-two.geojson" /dev/null
two=$(region_figures)
run area --boundary "$work/overlap-one.geojson" /dev/null
[ "$(region_figures)" = "$two" ] || fail "overlapping parts: $(region_figures), as two features: $two"
run area --boundary "$work/czsk.geojson" /dev/null
grep -qF '2 of 2 features' "$work/stderr" || fail "CZ and SK: not both said to be made valid"

gis wkt "$work/far.geojson" "POLYGON ((13 48,15 48,15 50,13 50,13 48))" \
  "POLYGON ((16 48,1e308 48,17 50,16 48))"
run area --boundary "$work/far.geojson" /dev/null
one_error 'Feature 1 of "region" has a point that is no place near the map'

echo "Standard input and a pipe as --boundary, and the choice of features"
run area --boundary "$work/overlap-two.geojson" "$work/file.txt"
"$cli" area --boundary - "$work/stdin.txt" <"$work/overlap-two.geojson" 2>"$work/stderr" ||
  fail "--boundary -: exit status $?"
cmp -s "$work/file.txt" "$work/stdin.txt" || fail "--boundary - gives other cells"
"$cli" area --boundary <(cat "$work/overlap-two.geojson") "$work/pipe.txt" 2>"$work/stderr" ||
  fail "--boundary <(...): exit status $?"
cmp -s "$work/file.txt" "$work/pipe.txt" || fail "--boundary <(...) gives other cells"
run area --boundary "$work/overlap-two.geojson" --fid 0 --where "1 = 1" /dev/null
[ "$status" -eq 2 ] && grep -qF -- '--fid and --where' "$work/stderr" ||
  fail "--fid with --where: exit status $status, $(cat "$work/stderr")"
run area --boundary "$work/none.gpkg" /dev/null
one_error 'No such file or directory'

echo "Every part of a region: trace says which it traced, compare measures against all"
# A small square round JN99JM and a larger one in the west.
gis wkt "$work/parts.geojson" \
  "MULTIPOLYGON (((18.6 49.4,19.0 49.4,19.0 49.6,18.6 49.6,18.6 49.4)),((13 48,14 48,14 49,13 49,13 48)))"
run trace --list-parts --boundary "$work/parts.geojson"
[ "$status" -eq 0 ] && [ "$(cut -f1,4 "$work/stdout" | tr '\t\n' ' ')" = "1 2 nearest " ] ||
  fail "--list-parts: $(cat "$work/stdout")"
run trace --boundary "$work/parts.geojson" "$work/nearest.v6m"
[ "$status" -eq 0 ] && grep -qF 'the border has 2 parts; part 2, the one nearest JN99JM, is traced' \
  "$work/stderr" || fail "trace of two parts: exit status $status, $(cat "$work/stderr")"
run trace --part 2 --boundary "$work/parts.geojson" "$work/part2.v6m"
cmp -s "$work/nearest.v6m" "$work/part2.v6m" || fail "--part 2 is not the nearest part"
run trace --part 1 --boundary "$work/parts.geojson" "$work/part1.v6m"
cmp -s "$work/nearest.v6m" "$work/part1.v6m" && fail "--part 1 traced the nearest part"
for list in nearest part1; do
  run compare --boundary "$work/parts.geojson" "$work/$list.v6m"
  [ "$status" -eq 1 ] || fail "compare of one part's border with two parts: exit status $status"
  coverage=$(sed -n 's/^coverage\t\([0-9.]*\)\t.*/\1/p' "$work/stdout")
  awk -v c="$coverage" 'BEGIN { exit !(c > 0.05 && c < 0.95) }' ||
    fail "compare of $list: coverage $coverage"
done

echo "A GeoPackage with a write-ahead log is read without a change to it or its log"
ogr2ogr -f GPKG "$work/wal.gpkg" "$work/overlap-two.geojson" 2>>"$work/gdal.log"
# A writer that ends without a checkpoint leaves its changes in the log.
"$python" - "$work/wal.gpkg" <<'EOF'
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute('PRAGMA journal_mode=WAL')
db.execute('PRAGMA wal_autocheckpoint=0')
db.execute('CREATE TABLE note (x)')
db.execute('INSERT INTO note VALUES (1)')
db.commit()
os._exit(0)
EOF
[ -s "$work/wal.gpkg-wal" ] || fail "the fixture has no write-ahead log"
(cd "$work" && sha256sum wal.gpkg wal.gpkg-wal) >"$work/wal.sums"
for command in "area --boundary $work/wal.gpkg /dev/null" "trace --boundary $work/wal.gpkg -" \
  "borders --boundary $work/wal.gpkg -"; do
  # shellcheck disable=SC2086 # the words of the command
  run $command
  [ "$status" -eq 0 ] || fail "$command: exit status $status"
  (cd "$work" && sha256sum --quiet -c wal.sums) || fail "$command changed the GeoPackage"
done

echo "No command writes over the file it reads"
"$cli" trace --country CZ "$work/border.v6m" 2>"$work/stderr" || fail "trace: exit status $?"
for out in boundary.gpkg link.gpkg; do
  cp "$work/wal.gpkg" "$work/boundary.gpkg"
  ln -sf boundary.gpkg "$work/link.gpkg"
  sha256sum "$work/boundary.gpkg" >"$work/boundary.sum"
  for command in "area --boundary $work/boundary.gpkg $work/$out" \
    "trace --force --boundary $work/boundary.gpkg $work/$out" \
    "compare --boundary $work/boundary.gpkg --png $work/$out $work/border.v6m"; do
    # shellcheck disable=SC2086 # the words of the command
    run $command
    one_error 'are the same file'
    sha256sum --quiet -c "$work/boundary.sum" || fail "$command wrote over the boundary file"
  done
done
# A copy of FILE at OUT is refused too: through another mount of its folder it may be FILE.
cp "$work/border.v6m" "$work/copy.png"
cp "$work/border.v6m" "$work/copy.csv"
sha256sum "$work/copy.png" "$work/copy.csv" >"$work/copy.sums"
for command in "export $work/border.v6m $work/copy.csv" "render $work/border.v6m $work/copy.png" \
  "compare --png $work/copy.png $work/border.v6m"; do
  # shellcheck disable=SC2086 # the words of the command
  run $command
  one_error 'hold the same bytes'
  sha256sum --quiet -c "$work/copy.sums" || fail "$command wrote over the copy"
done
echo "PASS"
