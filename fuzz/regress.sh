#!/usr/bin/env bash
# Runs every saved finding in fuzz/regressions/ once through the fuzz target
# (libFuzzer runs the files it is given and fuzzes nothing). Fails on the
# first sanitizer finding, crash, hang or lost output. The same cases also
# run in the unit tests (tests/fuzz/regressions_test.cpp), without libFuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# shellcheck disable=SC2086
cmake --preset fuzz ${DEKCON_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build --preset fuzz --target dekcon_fuzz
shopt -s nullglob
cases=(fuzz/regressions/*)
if [ ${#cases[@]} -eq 0 ]; then
  echo "no regression cases"
  exit 0
fi
build/fuzz/fuzz/dekcon_fuzz -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 "${cases[@]}"
echo "${#cases[@]} regression cases passed"
