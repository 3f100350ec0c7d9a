#!/usr/bin/env bash
# Builds dekcon and converts the bundled example deck in a scratch copy of
# examples/ (build/example-run), then lists what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target dekcon
rm -rf build/example-run
mkdir -p build/example-run
cp examples/input.dekcon examples/example.k build/example-run/
cd build/example-run
../release/dekcon </dev/null
echo
ls -l
