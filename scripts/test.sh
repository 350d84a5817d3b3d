#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then a build with AddressSanitizer
# and UndefinedBehaviorSanitizer that stops at the first report. Then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== $dir ==="
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DHALVREN_SANITIZE=ON
if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
