#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/<name>); with a NAME, only that one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
VELMORA_BUILD_TYPE=Release "$root/scripts/build.sh" "$root/build-bench" -DVELMORA_BENCH=ON
for b in "$root"/build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  name="$(basename "$b")"; name="${name#bench_}"
  if [ $# -eq 0 ] || [ "$1" = "$name" ]; then "$b" "${@:2}"; fi
done
