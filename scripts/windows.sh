#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/windows.sh [--test]
#
# Builds Hranovo for 64-bit Windows into build-windows/ on Debian 12, from a fresh clone: installs
# what it needs with apt (as root, or through sudo), cross-builds the third-party parts from
# Debian's own source packages (Qt 6 qtbase with only what the programs use, libpng, zlib; and
# for hranovo-cli's GIS formats SQLite, Expat, PROJ, GEOS and GDAL) and GoogleTest from
# /usr/src/googletest, then the project, and makes the portable zip and the installer. With --test
# it then runs the Windows tests under Wine.
#
# The built parts are kept in ~/.cache/hranovo/mingw/<versions>/ (HRANOVO_MINGW_CACHE moves it), Qt
# and the GIS parts in a folder each, so a second run builds only the project. HRANOVO_MINGW_JOBS
# sets the jobs of the third-party builds (8 by default: the machine is shared). The figures are
# printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
started=$(date +%s)

run_tests=false
case "${1:-}" in
  --test) run_tests=true ;;
  "") ;;
  *)
    echo "usage: scripts/windows.sh [--test]" >&2
    exit 2
    ;;
esac

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# --- What the build needs from Debian ---------------------------------------------------------
# The source packages come from the same archive as the binaries: a deb-src entry for each
# deb one of debian.sources, unless there is one.
sources_list=/etc/apt/sources.list.d/debian.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ ! -f "$sources_list" ]; then
    echo "windows.sh: no deb-src entry and no $sources_list to make one from" >&2
    exit 1
  fi
  sed 's/^Types: deb$/Types: deb-src/' "$sources_list" |
    as_root tee /etc/apt/sources.list.d/hranovo-deb-src.sources >/dev/null
  as_root apt-get update -q
fi
# The Linux build's tools (the window test's X11 helpers and the CLI to compare with) and the
# Windows build's.
scripts/install-deps.sh --windows

# --- The third-party parts, cached by their versions ------------------------------------------
# The newest version of a source package in the archive; Qt's is the build host's own, which the
# cross build must match.
source_version() {
  local newest="" candidate
  for candidate in $(apt-cache showsrc "$1" | awk '/^Version:/ {print $2}'); do
    if [ -z "$newest" ] || dpkg --compare-versions "$candidate" gt "$newest"; then
      newest=$candidate
    fi
  done
  echo "$newest"
}
qt_source_version=$(dpkg-query -W -f '${Version}' qt6-base-dev)
png_source_version=$(source_version libpng1.6)
zlib_source_version=$(source_version zlib)
# Versions as folder names: no epoch.
name() { echo "${1#*:}"; }
qt_version=$(name "$qt_source_version")
png_version=$(name "$png_source_version")
zlib_version=$(name "$zlib_source_version")
gtest_version=$(name "$(dpkg-query -W -f '${Version}' googletest)")
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
cache=${HRANOVO_MINGW_CACHE:-$HOME/.cache/hranovo/mingw}
prefix=$cache/gcc$gcc_version-qt$qt_version-png$png_version-zlib$zlib_version-gtest$gtest_version
work=$cache/work
jobs=${HRANOVO_MINGW_JOBS:-8}
toolchain=$source/cmake/mingw-w64-x86_64.cmake
mkdir -p "$prefix" "$work"

# fetch PACKAGE VERSION: the source package's folder under $work/src, unpacked with Debian's patches.
fetch() {
  local folder="$work/src/$1-$2"
  if [ ! -d "$folder" ]; then
    rm -rf "$work/src/get" && mkdir -p "$work/src/get"
    (cd "$work/src/get" && apt-get source -q "$1=$2" >/dev/null)
    mv "$(find "$work/src/get" -mindepth 1 -maxdepth 1 -type d)" "$folder"
    rm -rf "$work/src/get"
  fi
  echo "$folder"
}

# Each part is built once: its stamp in the prefix says it is complete.
built() { [ -f "$prefix/.built-$1" ]; }
stamp() { touch "$prefix/.built-$1"; }

if ! built zlib; then
  echo "==> zlib $zlib_version"
  zlib_source=$(fetch zlib "$zlib_source_version")
  # Static, so that no zlib DLL goes with the programs; Debian's source has no win32 folder.
  (cd "$zlib_source" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
    ./configure --static --prefix="$prefix" >/dev/null && make -j"$jobs" libz.a >/dev/null)
  install -D -m 644 "$zlib_source/libz.a" "$prefix/lib/libz.a"
  install -D -m 644 -t "$prefix/include" "$zlib_source/zlib.h" "$zlib_source/zconf.h"
  make -C "$zlib_source" distclean >/dev/null
  stamp zlib
fi

if ! built png; then
  echo "==> libpng $png_version"
  png_source=$(fetch libpng1.6 "$png_source_version")
  rm -rf "$work/png"
  cmake -S "$png_source" -B "$work/png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DHRANOVO_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
  cmake --build "$work/png" -j"$jobs" >/dev/null
  cmake --install "$work/png" >/dev/null
  rm -rf "$work/png"
  stamp png
fi

if ! built gtest; then
  echo "==> GoogleTest $gtest_version"
  rm -rf "$work/gtest"
  cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work/gtest" -j"$jobs" >/dev/null
  cmake --install "$work/gtest" >/dev/null
  rm -rf "$work/gtest"
  stamp gtest
fi

# Qt cross-built against the build host's Qt of the same version, whose moc, rcc and uic it uses.
# Only Core, Gui, Widgets, Test, the windows platform plugin and the Windows styles: no tools,
# examples, SQL, network, OpenGL or D-Bus. The tablet support is out: Debian's source leaves out
# the Wintab header that it needs.
if ! built qt; then
  echo "==> Qt $qt_version (takes a while)"
  qt_source=$(fetch qt6-base "$qt_source_version")
  rm -rf "$work/qt"
  qt_features=(sql network opengl dynamicgl dbus printsupport concurrent xml zstd vulkan freetype
    fontconfig jpeg gif tabletevent icu glib system_zlib system_png system_pcre2 system_harfbuzz
    system_doubleconversion)
  qt_options=()
  for feature in "${qt_features[@]}"; do qt_options+=("-DFEATURE_$feature=OFF"); done
  cmake -S "$qt_source" -B "$work/qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_png=ON "${qt_options[@]}" >"$work/qt.log"
  cmake --build "$work/qt" -j"$jobs" >>"$work/qt.log"
  cmake --install "$work/qt" >>"$work/qt.log"
  rm -rf "$work/qt" "$work/qt.log"
  stamp qt
fi
# The licences of what the zip and the installer carry: Debian's copyright files of the source
# packages and of the MinGW runtime, and Qt's licence texts.
if ! built licences; then
  licences=$prefix/licences
  rm -rf "$licences" && mkdir -p "$licences"
  qt_source=$(fetch qt6-base "$qt_source_version")
  cp "$qt_source/debian/copyright" "$licences/qt6-base.copyright"
  cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$qt_source/LICENSES/GPL-3.0-only.txt" "$licences/"
  cp "$(fetch libpng1.6 "$png_source_version")/debian/copyright" "$licences/libpng.copyright"
  cp "$(fetch zlib "$zlib_source_version")/debian/copyright" "$licences/zlib.copyright"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/gcc-mingw-w64-runtime.copyright"
  cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64.copyright"
  stamp licences
fi

# --- The GIS parts, cached apart from Qt by their own versions --------------------------------
# hranovo-cli reads and writes GIS files through GDAL: SQLite (GeoPackage, PROJ's database), PROJ
# with its proj.db, GEOS (the union and validity of polygons), Expat (KML, GML, GPX) and GDAL
# itself, one libgdal DLL with the others linked in. GDAL has only the vector drivers the program
# reads and writes and the PNG driver for its maps, without network, Python or other raster
# formats.
# They link the zlib and libpng above, so their versions are part of the key too.
sqlite_source_version=$(source_version sqlite3)
expat_source_version=$(source_version expat)
proj_source_version=$(source_version proj)
geos_source_version=$(source_version geos)
gdal_source_version=$(source_version gdal)
gis_prefix=$cache/gcc$gcc_version-png$png_version-zlib$zlib_version
gis_prefix+=-sqlite$(name "$sqlite_source_version")-expat$(name "$expat_source_version")
gis_prefix+=-proj$(name "$proj_source_version")-geos$(name "$geos_source_version")
gis_prefix+=-gdal$(name "$gdal_source_version")
mkdir -p "$gis_prefix"
gis_built() { [ -f "$gis_prefix/.built-$1" ]; }
gis_stamp() { touch "$gis_prefix/.built-$1"; }
# gis_cmake NAME SOURCE OPTIONS...: a CMake build into the GIS prefix, of static libraries unless
# OPTIONS say otherwise.
gis_cmake() {
  local name=$1 folder=$2
  shift 2
  rm -rf "${work:?}/$name"
  # pkg-config would answer with the build host's libraries.
  PKG_CONFIG_LIBDIR=$gis_prefix/lib/pkgconfig cmake -S "$folder" -B "$work/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DHRANOVO_MINGW_PREFIX="$gis_prefix;$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gis_prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF "$@" >"$work/$name.log" 2>&1
  cmake --build "$work/$name" -j"$jobs" >>"$work/$name.log" 2>&1
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1
  rm -rf "${work:?}/$name" "$work/$name.log"
}

# gis_data NAME: moves the data that NAME installed into share/NAME to data/NAME. The library
# holds share/NAME as the folder to look in last; on a Windows machine no such folder is there,
# but under Wine here it would be, and the programs would not need the data beside them.
gis_data() {
  rm -rf "$gis_prefix/data/$1" && mkdir -p "$gis_prefix/data"
  mv "$gis_prefix/share/$1" "$gis_prefix/data/$1"
}

if ! gis_built sqlite; then
  echo "==> SQLite $sqlite_source_version"
  sqlite_source=$(fetch sqlite3 "$sqlite_source_version")
  # The one-file amalgamation is generated on the build host (with tclsh), then cross-compiled
  # with the R*Tree and column metadata that GeoPackage needs.
  rm -rf "$work/sqlite" && mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$sqlite_source/configure" >/dev/null && make sqlite3.c >/dev/null 2>&1)
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_RTREE=1 \
    -DSQLITE_ENABLE_COLUMN_METADATA=1 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
  mkdir -p "$gis_prefix/lib" "$gis_prefix/include"
  rm -f "$gis_prefix/lib/libsqlite3.a"
  x86_64-w64-mingw32-ar rcs "$gis_prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$sqlite_source/src/sqlite3ext.h" "$gis_prefix/include/"
  rm -rf "$work/sqlite"
  gis_stamp sqlite
fi

if ! gis_built expat; then
  echo "==> Expat $expat_source_version"
  # XML_DTD as the autotools build defines it: a value, which the source compares.
  gis_cmake expat "$(fetch expat "$expat_source_version")/expat" -DEXPAT_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF -DCMAKE_C_FLAGS=-DXML_DTD=1
  gis_stamp expat
fi

if ! gis_built proj; then
  echo "==> PROJ $proj_source_version"
  # proj.db is made by the build host's sqlite3 from PROJ's SQL files.
  gis_cmake proj "$(fetch proj "$proj_source_version")" -DENABLE_TIFF=OFF -DENABLE_CURL=OFF \
    -DBUILD_APPS=OFF -DNLOHMANN_JSON_ORIGIN=internal -DEXE_SQLITE3=/usr/bin/sqlite3 \
    -DSQLITE3_INCLUDE_DIR="$gis_prefix/include" -DSQLITE3_LIBRARY="$gis_prefix/lib/libsqlite3.a"
  gis_data proj
  gis_stamp proj
fi

if ! gis_built geos; then
  echo "==> GEOS $geos_source_version"
  gis_cmake geos "$(fetch geos "$geos_source_version")" -DBUILD_BENCHMARKS=OFF -DBUILD_GEOSOP=OFF \
    -DBUILD_DOCUMENTATION=OFF
  gis_stamp geos
fi

if ! gis_built gdal; then
  echo "==> GDAL $gdal_source_version (takes a while)"
  gdal_drivers=(-DOGR_ENABLE_DRIVER_SQLITE=ON -DOGR_ENABLE_DRIVER_GPKG=ON
    -DOGR_ENABLE_DRIVER_FLATGEOBUF=ON -DOGR_ENABLE_DRIVER_GML=ON -DOGR_ENABLE_DRIVER_CSV=ON
    -DOGR_ENABLE_DRIVER_GPX=ON -DGDAL_ENABLE_DRIVER_PNG=ON)
  # The DLL exports GDAL's own functions, not those of the libraries linked into it (the
  # programs link their own zlib and libpng), and its .def gives the delay-loading import
  # library, with which hranovo-cli loads GDAL only when a command calls into it.
  gis_cmake gdal "$(fetch gdal "$gdal_source_version")" -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--exclude-libs,ALL -Wl,--output-def,$work/libgdal.def" \
    -DBUILD_APPS=OFF -DBUILD_PYTHON_BINDINGS=OFF -DBUILD_JAVA_BINDINGS=OFF \
    -DBUILD_CSHARP_BINDINGS=OFF -DENABLE_GNM=OFF -DGDAL_ENABLE_PLUGINS=OFF \
    -DGDAL_BUILD_OPTIONAL_DRIVERS=OFF -DOGR_BUILD_OPTIONAL_DRIVERS=OFF "${gdal_drivers[@]}" \
    -DGDAL_USE_EXTERNAL_LIBS=OFF -DGDAL_USE_INTERNAL_LIBS=OFF -DGDAL_USE_ZLIB=ON -DGDAL_USE_PNG=ON \
    -DGDAL_USE_SQLITE3=ON -DGDAL_USE_EXPAT=ON -DGDAL_USE_GEOS=ON -DGDAL_USE_TIFF_INTERNAL=ON \
    -DGDAL_USE_GEOTIFF_INTERNAL=ON -DGDAL_USE_JSONC_INTERNAL=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DSQLite3_INCLUDE_DIR="$gis_prefix/include" -DSQLite3_LIBRARY="$gis_prefix/lib/libsqlite3.a" \
    -DEXPAT_INCLUDE_DIR="$gis_prefix/include" -DEXPAT_LIBRARY="$gis_prefix/lib/libexpat.a"
  x86_64-w64-mingw32-dlltool --input-def "$work/libgdal.def" --dllname libgdal-32.dll \
    --output-delaylib "$gis_prefix/lib/libgdal.delay.a"
  rm "$work/libgdal.def"
  gis_data gdal
  gis_stamp gdal
fi
if ! gis_built licences; then
  rm -rf "$gis_prefix/licences" && mkdir -p "$gis_prefix/licences"
  for part in sqlite3:"$sqlite_source_version" expat:"$expat_source_version" \
    proj:"$proj_source_version" geos:"$geos_source_version" gdal:"$gdal_source_version"; do
    cp "$(fetch "${part%%:*}" "${part#*:}")/debian/copyright" \
      "$gis_prefix/licences/${part%%:*}.copyright"
  done
  gis_stamp licences
fi
parts_done=$(date +%s)
echo "==> the third-party parts are ready ($((parts_done - started)) s): $prefix, $gis_prefix"

# --- The project ------------------------------------------------------------------------------
build=$source/build-windows
# Configured on every run, so that a tree made before a change of these settings follows it.
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DHRANOVO_MINGW_PREFIX="$prefix;$gis_prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DHRANOVO_GDAL=ON -DHRANOVO_GIS_DATA="$gis_prefix/data" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$source/scripts/wine.sh" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build"

# --- The portable folder and its zip ----------------------------------------------------------
# The programs with the DLLs and plugins they load, all stripped, the read-me and the licences;
# with no argument the window keeps its files in this folder, beside hranovo.exe.
version=$(sed -n 's/^project(Hranovo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=hranovo-$version
portable=$build/$package-windows-x86_64
rm -rf "$portable" && mkdir -p "$portable/platforms" "$portable/styles" "$portable/licences"
mingw_runtime=/usr/lib/gcc/x86_64-w64-mingw32/$gcc_version
cp "$build/app/hranovo.exe" "$build/cli/hranovo-cli.exe" "$prefix"/bin/Qt6{Core,Gui,Widgets}.dll \
  "$mingw_runtime"/{libstdc++-6,libgcc_s_seh-1}.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll \
  "$portable/"
cp "$prefix/plugins/platforms/qwindows.dll" "$portable/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$portable/styles/"
# GDAL for hranovo-cli, and the data GDAL and PROJ read, which the program finds in share\gdal and
# share\proj beside itself.
cp "$gis_prefix/bin/libgdal-32.dll" "$portable/"
mkdir -p "$portable/share"
cp -r "$gis_prefix/data/gdal" "$gis_prefix/data/proj" "$portable/share/"
find "$portable" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip
cp LICENSE "$portable/licences/hranovo.LICENSE"
cp data/borders.NOTICE data/LGPL-3.0.txt "$portable/licences/"
# The read-me, with the line ends that Notepad shows.
sed 's/$/\r/' packaging/windows/README.txt >"$portable/README.txt"
cp "$prefix"/licences/* "$gis_prefix"/licences/* "$portable/licences/"
zip_file=$build/$package-windows-x86_64.zip
rm -f "$zip_file"
(cd "$build" && zip -q -r -X "$zip_file" "$(basename "$portable")")

# --- The installer ----------------------------------------------------------------------------
# The uninstaller removes by name what the installer put there, listed here from the folder.
installed_files=$build/installed-files.nsh
(
  cd "$portable"
  find . -type f | sed 's|^\./||' | sort | while read -r file; do
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r folder; do
    echo "  RMDir \"\$INSTDIR\\${folder//\//\\}\""
  done
) >"$installed_files"
setup=$build/$package-setup.exe
makensis -V2 -DVERSION="$version" -DPORTABLE="$portable" -DICON="$build/app/hranovo.ico" \
  -DOUTFILE="$setup" -DFILES="$installed_files" packaging/windows/hranovo.nsi
finished=$(date +%s)

if $run_tests; then
  # The DLLs of Qt, GDAL and MinGW for the tests; one Wine prefix for the run, made fresh.
  export HRANOVO_WINEPREFIX
  HRANOVO_WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/hranovo-wine-XXXXXX")
  export HRANOVO_WINE_DLLS="$prefix/bin;$gis_prefix/bin"
  trap 'WINEPREFIX=$HRANOVO_WINEPREFIX wineserver -k 2>/dev/null || true; rm -rf "$HRANOVO_WINEPREFIX"' EXIT
  failed=()
  echo "==> the core tests under Wine"
  ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-4}" --timeout 300 ||
    failed+=("core tests")
  # The comparisons with the Linux build need its programs.
  linux_build=$source/build
  if [ ! -x "$linux_build/cli/hranovo-cli" ]; then
    echo "FAIL: $linux_build/cli/hranovo-cli is missing: the Windows outputs are compared with" \
      "the Linux build's; run scripts/build.sh first" >&2
    failed+=("outputs compared with Linux")
  else
    # The zip as a user unpacks it, into a folder whose name holds spaces and a letter beyond
    # ASCII: the programs find their DLLs and GDAL's and PROJ's data there.
    unpacked="$HRANOVO_WINEPREFIX/zip/Mapy a hranice č"
    mkdir -p "$unpacked"
    unzip -q "$zip_file" -d "$unpacked"
    unpacked=$unpacked/$(basename "$portable")
    echo "==> hranovo-cli.exe against the Linux build"
    tests/windows/cli_outputs.sh "$linux_build/cli/hranovo-cli" "$unpacked/hranovo-cli.exe" \
      "$source/examples" || failed+=("outputs compared with Linux")
    echo "==> what the programs say, in consoles and boxes"
    tests/windows/console.sh "$portable" "$linux_build" "$source/examples" ||
      failed+=("consoles and boxes")
    echo "==> hranovo.exe on a virtual display"
    tests/windows/window.sh "$unpacked" "$linux_build" || failed+=("the window")
    echo "==> the installer"
    tests/windows/installer.sh "$setup" "$linux_build" || failed+=("the installer")
  fi
  if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED under Wine: %s\n' "${failed[@]}" >&2
    exit 1
  fi
fi

echo
echo "Windows build figures:"
echo "  third-party parts: $((parts_done - started)) s ($prefix, $gis_prefix)"
echo "  project:           $((finished - parts_done)) s"
echo "  whole run:         $(($(date +%s) - started)) s"
echo "  zip:               $(stat -c %s "$zip_file") bytes ($zip_file)"
echo "  installer:         $(stat -c %s "$setup") bytes ($setup)"
