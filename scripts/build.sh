#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (once) and builds Hranovo in build/ with its tests and benchmarks; a second run
# rebuilds only what changed. A build that scripts/start.sh made without them gains them.
# Arguments go to the first configuration, as CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ] || grep -qx 'BUILD_TESTING:BOOL=OFF' build/CMakeCache.txt ||
  ! grep -qx 'HRANOVO_BENCHMARKS:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DHRANOVO_BENCHMARKS=ON "$@"
fi
cmake --build build
