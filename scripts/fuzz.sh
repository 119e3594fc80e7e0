#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan, and runs one of them.
#   scripts/fuzz.sh                 build only, list the targets
#   scripts/fuzz.sh NAME [SECONDS]  run fuzz/NAME on its seed corpus (default 60 s)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF -DVELMORA_SANITIZE=asan \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link"
fi
cmake --build "$build" -j "${VELMORA_JOBS:-$(nproc)}"
if [ $# -eq 0 ]; then
  ls "$build"/fuzz/*/fuzz_* 2>/dev/null | grep -v '\.' || echo "no fuzz targets yet"
  exit 0
fi
name="$1"; secs="${2:-60}"
corpus="$build/corpus/$name"
mkdir -p "$corpus"
seeds="$root/fuzz/$name/seeds"
exec "$build/fuzz/$name/fuzz_$name" -max_total_time="$secs" "$corpus" ${seeds:+$([ -d "$seeds" ] && echo "$seeds")}
