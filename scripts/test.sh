#!/usr/bin/env bash
# Builds and runs every test: the whole suite in a debug build, then again
# under AddressSanitizer and UndefinedBehaviorSanitizer, under
# ThreadSanitizer (the worker threads that convert geometry and set lines),
# and built by clang with libc++ (scripts/clang.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
for preset in dev asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/clang.sh
