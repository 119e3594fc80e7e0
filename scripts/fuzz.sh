#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan (in build-fuzz, the targets and the
# libraries under them only), and runs them.
#   scripts/fuzz.sh                 build only, list the targets
#   scripts/fuzz.sh NAME [SECONDS]  run fuzz/NAME on its corpus and seeds (default 60 s)
#   scripts/fuzz.sh all MINUTES     run every target in turn, then print a table of executions, their rate,
#                                   coverage and findings; fails when any target found something
#                                   (VELMORA_FUZZ_JOBS=N runs N targets at a time; each still runs MINUTES)
# An input that fails goes to build-fuzz/findings/NAME/; an input slower than 30 s counts as one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF -DVELMORA_SANITIZE=asan \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link"
fi
cmake --build "$build" -j "${VELMORA_JOBS:-$(nproc)}" --target fuzz_targets
targets() { find "$root/fuzz" -mindepth 2 -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | xargs -n1 basename | sort; }

if [ $# -eq 0 ]; then
  targets
  exit 0
fi

# Runs one target for $2 seconds, its output in $3.
run() {
  local name="$1" secs="$2" log="$3"
  local corpus="$build/corpus/$name" findings="$build/findings/$name" seeds="$root/fuzz/$name/seeds"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds" ] || seeds=""
  touch "$findings/.since"
  # Leaks at exit are not findings: the targets keep their Qt objects to the end.
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
    "$build/fuzz/$name/fuzz_$name" -max_total_time="$secs" -timeout=30 -report_slow_units=30 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" ${seeds:+"$seeds"} > "$log" 2>&1
}

if [ "$1" != all ]; then
  name="$1"; secs="${2:-60}"
  log="$build/findings/$name.log"
  mkdir -p "$build/findings"
  run "$name" "$secs" "$log" || { tail -n 40 "$log"; exit 1; }
  tail -n 12 "$log"
  exit 0
fi

minutes="${2:?scripts/fuzz.sh all MINUTES}"
at_once="${VELMORA_FUZZ_JOBS:-1}"
[[ "$at_once" =~ ^[1-9][0-9]*$ ]] || { echo "VELMORA_FUZZ_JOBS must be a positive number, not '$at_once'" >&2; exit 2; }
mkdir -p "$build/findings"
for name in $(targets); do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  echo "fuzzing $name for $minutes min" >&2
  ( status=0; run "$name" $((minutes * 60)) "$build/findings/$name.log" || status=$?; echo "$status" > "$build/findings/$name.status" ) &
done
wait
failed=0
table="target | executions | runs/s | coverage | findings"
for name in $(targets); do
  log="$build/findings/$name.log"
  status=$(cat "$build/findings/$name.status")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1 || true)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true) # none when it failed on a seed
  found=$(find "$build/findings/$name" -type f -newer "$build/findings/$name/.since" | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    found="$found (exit $status, see $log)"
  fi
  table+=$'\n'"$name | ${execs:-?} | ${rate:-?} | ${cov:-?} | $found"
done
echo "$table"
exit "$failed"
