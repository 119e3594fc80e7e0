#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/<name>); with a NAME, only that one, and further arguments go
# to it (after the defaults below, so they win).
# Every case is warmed up and repeated in random interleaving with the other cases of its program, and
# each program reports one line per case, the median of the repetitions, and its ratios to the peers.
#   VELMORA_BENCH_REPETITIONS  repetitions per case (default 5)
#   VELMORA_BENCH_WARMUP       seconds of warm-up before a case is measured (default 0.5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
VELMORA_BUILD_TYPE=Release "$root/scripts/build.sh" "$root/build-bench" -DVELMORA_BENCH=ON
defaults=(
  "--benchmark_repetitions=${VELMORA_BENCH_REPETITIONS:-5}"
  --benchmark_enable_random_interleaving=true
  "--benchmark_min_warmup_time=${VELMORA_BENCH_WARMUP:-0.5}"
)
for b in "$root"/build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  name="$(basename "$b")"; name="${name#bench_}"
  if [ $# -eq 0 ] || [ "$1" = "$name" ]; then "$b" "${defaults[@]}" "${@:2}"; fi
done
