#!/usr/bin/env bash
# Installs what is missing, builds Hranovo and runs the whole test suite: the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, and then
# every test of the normal build, the window's on a virtual display included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
scripts/sanitize.sh
scripts/fuzz.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
