#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine: a C++20 compiler,
# CMake, GoogleTest and Google Benchmark, and the Debian packages named on its
# command line (what another script found missing for its own build). Does
# nothing when all are there.
#
#   scripts/setup.sh [PACKAGE ...]
set -euo pipefail
need=("$@")
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v make >/dev/null 2>&1 || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
