#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/<name>); with a NAME, only that one, and further arguments go
# to it (after the defaults below, so they win).
# Every case is warmed up and repeated in random interleaving with the other cases of its program, and
# each program reports one line per case, the median of the repetitions, and its ratios to the peers.
# A bench that fails or runs out of time is reported and the others still run; at the end every bench's
# verdicts are listed together (its lines that say "met" or "NOT met"). The exit status is 1 when a bench
# failed.
#   VELMORA_BENCH_REPETITIONS  repetitions per case (default 5)
#   VELMORA_BENCH_WARMUP       seconds of warm-up before a case is measured (default 0.5)
#   VELMORA_BENCH_TIMEOUT      seconds a bench may take before it is ended (default 3600)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
VELMORA_BUILD_TYPE=Release "$root/scripts/build.sh" "$root/build-bench" -DVELMORA_BENCH=ON
defaults=(
  "--benchmark_repetitions=${VELMORA_BENCH_REPETITIONS:-5}"
  --benchmark_enable_random_interleaving=true
  "--benchmark_min_warmup_time=${VELMORA_BENCH_WARMUP:-0.5}"
)
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
ran=() failed=()
for b in "$root"/build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  name="$(basename "$b")"; name="${name#bench_}"
  if [ $# -eq 0 ] || [ "$1" = "$name" ]; then
    ran+=("$name")
    status=0
    timeout --kill-after=60 "${VELMORA_BENCH_TIMEOUT:-3600}" "$b" "${defaults[@]}" "${@:2}" 2>&1 |
      tee "$logs/$name.log" || status=$?
    if [ "$status" -ne 0 ]; then
      [ "$status" -eq 124 ] && why="ran out of time" || why="failed (exit status $status)"
      echo "bench_$name $why" | tee -a "$logs/$name.log"
      failed+=("$name")
    fi
  fi
done
echo
echo "Verdicts:"
for name in "${ran[@]}"; do
  echo "bench_$name:"
  grep -E '(^|[^A-Za-z])(met|NOT met)([^A-Za-z]|$)|^bench_.* (failed|ran out of time)' "$logs/$name.log" |
    sed 's/^/  /' || echo "  (no verdict)"
done
[ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}"; exit 1; }
