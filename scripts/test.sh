#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/test.sh [--quick]
#
# Installs what is missing, builds Hranovo and runs the whole test suite in stages: the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets for a bounded time
# (FUZZ_SECONDS), and then every test of the normal build, the window's on a virtual display
# included. Every stage runs even when one before it failed; the run ends with a summary of the
# stages that failed and exits 1 when any did.
#
# --quick builds the normal build (only what changed) and runs its tests but those labelled slow
# (the ones that take tens of seconds or minutes each), nothing else.
#
# CTEST_PARALLEL_LEVEL sets how many tests run at once (all processors by default).
set -uo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

failed=()
# stage NAME COMMAND...: runs one stage and notes it when it fails.
stage() {
  local name=$1
  shift
  echo "==> $name"
  if "$@"; then
    echo "==> $name: passed"
  else
    echo "==> $name: FAILED (status $?)"
    failed+=("$name")
  fi
}

tests() {
  local only=()
  $quick && only=(--label-exclude slow)
  ctest --test-dir build --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "${only[@]}"
}

if ! $quick; then
  stage "install dependencies" scripts/install-deps.sh --test
fi
stage "build" scripts/build.sh
if ! $quick; then
  stage "sanitizers" scripts/sanitize.sh
  stage "fuzzing" scripts/fuzz.sh
fi
stage "tests" tests

echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${#failed[@]} stage(s):"
  printf '  - %s\n' "${failed[@]}"
  exit 1
fi
echo "All stages passed."
