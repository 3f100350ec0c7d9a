#!/usr/bin/env bash
# CI: the saved fuzz findings and a short fuzzing smoke run, both under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs clang 14 and its
# runtime libraries (libFuzzer) when they are missing.
#
# Usage: fuzz/ci.sh [seconds]     (smoke run length, default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
cd "$root"

have_fuzzer() {
  compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null
}
need=()
if ! command -v clang++-14 >/dev/null 2>&1 || ! have_fuzzer; then
  need=(clang-14 libclang-rt-14-dev)
fi
scripts/setup.sh "${need[@]}"

# The preset names clang++; where only the versioned name exists, use it.
if ! command -v clang++ >/dev/null 2>&1; then
  export DEKCON_FUZZ_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++-14"
fi

echo "== regression cases"
fuzz/regress.sh
echo "== fuzzing smoke run, ${seconds} s"
# A fresh corpus of its own from the decks at hand (a grown corpus in
# build/fuzz-corpus is left alone); the smoke run must end without a finding
# (libFuzzer exits non-zero on one); a fixed seed keeps it repeatable.
rm -rf build/fuzz-ci-corpus
fuzz/make_corpus.sh build/fuzz-ci-corpus
FUZZ_CORPUS=build/fuzz-ci-corpus fuzz/run.sh "$seconds" -seed=1
