#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with Clang, libFuzzer, AddressSanitizer and UBSan, and runs
# each for a bounded time from its committed seed corpus. A crash fails the run; the
# reproducing input is printed to the log (hex) and kept under build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${HALVREN_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVREN_FUZZ=ON -DHALVREN_SANITIZE=ON >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build build-fuzz -j"$(nproc)" --target $targets
rm -rf build-fuzz/artifacts  # a reproducer printed below belongs to this run
mkdir -p build-fuzz/artifacts
status=0
for t in $targets; do
  seeds=fuzz/corpus/${t#fuzz_}
  work=build-fuzz/corpus/${t#fuzz_}
  mkdir -p "$work"
  echo "=== fuzzing $t for ${seconds}s ==="
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" "$work" "$seeds" 2>&1 | tail -n 40; then
    status=1
    for a in build-fuzz/artifacts/"$t"-*; do
      [ -f "$a" ] || continue
      echo "reproducer $a:"
      od -An -tx1 -v "$a" | head -n 64
    done
  fi
done
exit $status
