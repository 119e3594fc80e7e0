#!/usr/bin/env bash
# Runs the journeys on a busy machine: a number of busy processes per core spin beside them for as long as the
# run lasts, and the journeys' waits are stretched by a factor (their time-outs, not their pace).
#   scripts/journeys-under-load.sh [--build DIR] [--load-per-core N] [--rounds N] [--jobs N] [--wait-scale F]
#                                  [-R REGEX]
# Defaults: build-asan, 2 busy processes per core, 1 round, 8 journeys at a time, waits stretched 3 times, and
# REGEX (ctest's -R) ^journey_: every journey. Each round runs the tests matching REGEX once; the summary counts
# the runs and names each failure by its round. Exit code: 0 when every run passed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
load=2 rounds=1 jobs=8 scale=3 regex="^journey_"

usage() {
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
number() { [[ "$2" =~ ^[0-9]+$ ]] || { echo "$1 takes a whole number, not '$2'" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --build) build="$(cd "$2" && pwd)" ;;
    --load-per-core) number "$1" "$2"; load="$2" ;;
    --rounds) number "$1" "$2"; rounds="$2" ;;
    --jobs) number "$1" "$2"; jobs="$2" ;;
    --wait-scale) scale="$2" ;;
    -R) regex="$2" ;;
    *) usage ;;
  esac
  shift 2
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "no built tests in $build: build it first (./test.sh)" >&2; exit 2; }

busy=()
stop_load() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < load * $(nproc); ++i)); do
  (while :; do :; done) &
  busy+=($!)
done
echo "journeys under $((load * $(nproc))) busy processes ($load per core), $jobs at a time, waits x$scale"

export VELMORA_JOURNEY_WAIT_SCALE="$scale"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
runs=0 failures=()
for ((round = 1; round <= rounds; ++round)); do
  log="$build/Testing/journeys-under-load-round-$round.log"
  mkdir -p "$(dirname "$log")"
  status=0
  (cd "$build" && ctest -R "$regex" -j "$jobs" --output-on-failure) > "$log" 2>&1 || status=$?
  count=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)
  failed=$(sed -n 's/^[[:space:]]*[0-9]\+ - \([A-Za-z0-9_]*\) .*/\1/p' "$log")
  runs=$((runs + count))
  for f in $failed; do failures+=("round $round: $f"); done
  echo "round $round: $count runs, $(echo -n "$failed" | grep -c . || true) failed ($log)"
  [ "$status" -eq 0 ] || [ -n "$failed" ] || failures+=("round $round: ctest ended with $status")
  [ "$count" -gt 0 ] || { echo "no journey matches" >&2; exit 2; }
done
echo "$runs journey runs in $rounds rounds, ${#failures[@]} failed"
for f in "${failures[@]}"; do echo "  $f"; done
[ ${#failures[@]} -eq 0 ]
