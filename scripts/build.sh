#!/usr/bin/env bash
# Configures (once) and builds Hranovo in build/ with its tests; a second run rebuilds only what
# changed. A build that scripts/start.sh made without the tests gains them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ] || grep -qx 'BUILD_TESTING:BOOL=OFF' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DBUILD_TESTING=ON "$@"
fi
cmake --build build
