#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exit code: the tests' result.
#   ./test.sh           AddressSanitizer and UBSan (folder build-asan/): what CI runs, so that a read of
#                       freed memory or undefined behaviour fails the run (--asan says the same); the
#                       benchmarks are built too, so that CI compiles them, but not run
#   ./test.sh --plain   the normal build that ./run.sh starts (folder build/)
#   ./test.sh --tsan    ThreadSanitizer (folder build-tsan/), run by hand
# Further arguments go to ctest (for example -R xml).
set -euo pipefail
cd "$(dirname "$0")"
build=build-asan; opts=(-DVELMORA_SANITIZE=asan)
case "${1:-}" in
  --asan) shift ;;
  --plain) build=build; opts=(); shift ;;
  --tsan) build=build-tsan; opts=(-DVELMORA_SANITIZE=tsan -DVELMORA_BENCH=OFF); shift ;;
esac
opts+=(-DVELMORA_WERROR=ON)
scripts/install-deps.sh
scripts/build.sh "$build" "${opts[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# intercept_tls_get_addr=0: the thread sanitizer's runtime sizes a library's thread-local block from a header that
# older C libraries wrote in front of it. This one writes none, so a block that starts 16 bytes past a page boundary
# (libjpeg's, for a picture worker) hands it a pointer as the size, and it dies mapping shadow memory for a
# hundred terabytes. The blocks come from the sanitizer's own allocator, which clears their shadow anyway.
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 intercept_tls_get_addr=0 suppressions=$PWD/scripts/tsan.supp}"
cd "$build"
# -noreset: the server otherwise starts over when its last client leaves, and a program connecting at that
# moment fails with "could not connect to display".
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest --output-on-failure -j "${VELMORA_TEST_JOBS:-$(nproc)}" "$@"
