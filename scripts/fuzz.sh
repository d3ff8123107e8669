#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the core with libFuzzer. Builds the targets with clang in build-fuzz/ (configured once; a
# second run rebuilds only what changed), then runs each target for FUZZ_SECONDS seconds (30 by
# default), starting from a scratch copy of its committed seed corpus in fuzz/corpus/<target>/ so
# that the repository is never written. Any finding (a crash, a sanitizer report, a broken check,
# an input running longer than 10 s or using more than 2 GB) fails the run; the input that found
# it is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DHRANOVO_CORE_ONLY=ON \
    -DHRANOVO_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1
fi
cmake --build build-fuzz

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/findings
failed=()
for seeds in fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  cp -r "$seeds" "$scratch/$target"
  echo "Fuzzing $target for ${seconds} s"
  if build-fuzz/fuzz/"${target}"_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
    "$scratch/$target" >"$scratch/$target.log" 2>&1; then
    grep -E '^(Done|stat::peak_rss_mb)' "$scratch/$target.log" || true
  else
    tail -n 60 "$scratch/$target.log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}; the inputs are in build-fuzz/findings/" >&2
  exit 1
fi
