#!/usr/bin/env bash
# Source coverage of the fuzz corpus: runs every input of the corpus once
# through a coverage build of the fuzz target and prints the line and branch
# coverage of each file in src/ (the HTML report lands in
# build/fuzz-coverage/html). Shows which converters the fuzzer reaches.
#
# Usage: fuzz/coverage.sh [corpus-dir]     (default build/fuzz-corpus)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
corpus="$(realpath -m "${1:-build/fuzz-corpus}")"
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
cov=$(command -v llvm-cov || command -v llvm-cov-14)
# shellcheck disable=SC2086
cmake --preset fuzz-coverage ${DEKCON_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build --preset fuzz-coverage --target dekcon_fuzz
bin=build/fuzz-coverage/fuzz/dekcon_fuzz
rm -rf build/fuzz-coverage/profiles && mkdir -p build/fuzz-coverage/profiles
LLVM_PROFILE_FILE="$root/build/fuzz-coverage/profiles/%p.profraw" \
  "$bin" -runs=0 -close_fd_mask=3 "$corpus" >/dev/null 2>&1 || true
"$profdata" merge -sparse build/fuzz-coverage/profiles/*.profraw -o build/fuzz-coverage/fuzz.profdata
"$cov" report "$bin" -instr-profile=build/fuzz-coverage/fuzz.profdata "$root/src"
"$cov" show "$bin" -instr-profile=build/fuzz-coverage/fuzz.profdata -format=html \
  -output-dir=build/fuzz-coverage/html "$root/src" >/dev/null
