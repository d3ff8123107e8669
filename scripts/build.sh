#!/usr/bin/env bash
# Configures (once) and builds Hranovo in build/, benchmarks included; a second run rebuilds only
# what changed. Arguments go to the first configuration, as CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ] || ! grep -q '^HRANOVO_BENCHMARKS:' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DHRANOVO_BENCHMARKS=ON "$@"
fi
cmake --build build
