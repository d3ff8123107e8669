# SPDX-License-Identifier: GPL-3.0-or-later
# What the benchmarks of hranovo-cli beside GDAL's programs share; sourced, with runs set.

# The median wall time of runs runs of a command, in seconds.
median() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] }'
}

# "goal met: NAME VALUE UNIT <= LIMIT UNIT", or missed.
goal() {
  if [ "$(echo "$2 <= $3" | bc -l)" = 1 ]; then echo "goal met: $1 $2 $4 <= $3 $4"; else echo "goal missed: $1 $2 $4 > $3 $4"; fi
}
