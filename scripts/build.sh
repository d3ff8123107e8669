#!/usr/bin/env bash
# Configures (once) and builds Hranovo in build/; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja "$@"
cmake --build build
