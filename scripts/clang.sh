#!/usr/bin/env bash
# The second compiler: builds everything with clang++ and libc++ (the clang
# preset; GoogleTest built from Debian's sources against libc++) and runs
# the whole test suite, so that code only one compiler or one standard
# library accepts is caught. Installs clang, libc++ and GoogleTest's sources
# with apt-get when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
[ -d /usr/lib/llvm-14/include/c++/v1 ] || need+=(libc++-14-dev)
[ -f /usr/lib/llvm-14/lib/libc++abi.so ] || [ -f /usr/lib/llvm-14/lib/libc++abi.a ] || need+=(libc++abi-14-dev)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
scripts/setup.sh "${need[@]}"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "== clang"
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"
