#!/usr/bin/env bash
# Builds the fuzz target (preset "fuzz", clang++) and fuzzes a whole
# conversion for the given number of seconds.
#
# Usage: fuzz/run.sh [seconds] [libFuzzer options...]
#   fuzz/run.sh 60
#   FUZZ_JOBS=4 fuzz/run.sh 600      # four workers side by side
# The corpus grows in build/fuzz-corpus (FUZZ_CORPUS names another; made by
# fuzz/make_corpus.sh when missing or empty); crashes, hangs and leaks land in build/fuzz-artifacts. Save every
# finding in fuzz/regressions/ once it is fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
jobs="${FUZZ_JOBS:-1}"
cd "$root"
corpus="$(realpath -m "${FUZZ_CORPUS:-build/fuzz-corpus}")"
# shellcheck disable=SC2086
cmake --preset fuzz ${DEKCON_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build --preset fuzz --target dekcon_fuzz
[ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || fuzz/make_corpus.sh "$corpus"
mkdir -p build/fuzz-artifacts build/fuzz-run
cd build/fuzz-run
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
      -dict="$root/fuzz/dekcon.dict" -close_fd_mask=2 -print_final_stats=1
      -artifact_prefix="$root/build/fuzz-artifacts/")
if [ "$jobs" -gt 1 ]; then
  args+=(-jobs="$jobs" -workers="$jobs")
fi
exec "$root/build/fuzz/fuzz/dekcon_fuzz" "${args[@]}" "$@" "$corpus"
