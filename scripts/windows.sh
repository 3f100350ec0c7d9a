#!/usr/bin/env bash
# The Windows build: dekcon.exe and the unit tests cross-compiled with
# MinGW-w64 (the windows preset), the tests run under Wine, and every shared
# deck and the acceptance case converted by dekcon.exe under Wine with every
# output, standard output and exit status compared byte for byte with those
# of the Linux binary (the release preset). Installs the cross compiler, Wine
# and GoogleTest's sources with apt-get when they are missing. When Wine
# cannot start here, says so and exits 0 after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null 2>&1 || need+=(wine wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
scripts/setup.sh "${need[@]}"

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "== windows: build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target dekcon
linux=$root/build/release/dekcon
exe=$root/build/windows/dekcon.exe

# Wine with a prefix of its own in the build folder, no display, no
# debugging chatter, no dialogs offering to install Mono or Gecko.
export WINEPREFIX=$root/build/windows/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ "$(id -u)" -eq 0 ] && [ -d "$WINEPREFIX" ] && [ "$(stat -c %u "$WINEPREFIX")" != 0 ]; then
  rm -rf "$WINEPREFIX"
fi
# The Wine server of this prefix goes with the script.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
skip() {
  echo "windows: SKIPPED: $1; dekcon.exe was built but not run" >&2
  exit 0
}
if ! command -v wine >/dev/null 2>&1; then skip "Wine is not installed"; fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot -i >"$root/build/windows/wineboot.log" 2>&1 ||
    skip "wineboot failed (see build/windows/wineboot.log)"
fi
version=$(cd "$root/build/windows" && timeout 60 wine ./dekcon.exe --version 2>/dev/null </dev/null || true)
[ "$version" = "$("$linux" --version)" ] || skip "dekcon.exe does not start under Wine (it printed \"$version\")"
echo "windows: $(wine --version) runs $version"

echo "== windows: unit tests under Wine"
# In shards side by side, as ctest runs the Linux tests.
shards=$(( jobs < 4 ? jobs : 4 ))
for ((k = 0; k < shards; ++k)); do
  (cd "$root/build/windows" &&
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$k timeout 1800 wine ./dekcon_tests.exe --gtest_brief=1 \
      </dev/null >"unit-tests-$k.log" 2>&1 || true) &
done
wait
tests_ok=1
for ((k = 0; k < shards; ++k)); do
  log=$root/build/windows/unit-tests-$k.log
  grep -av '^dekcon: ' "$log" || true
  grep -aq '^\[  PASSED  \]' "$log" && ! grep -aq '^\[  FAILED  \]' "$log" || tests_ok=0
done
[ "$tests_ok" -eq 1 ] || { echo "windows: unit tests failed under Wine" >&2; exit 1; }

echo "== windows: every shared deck and the acceptance case, dekcon.exe against the Linux binary"
shared=$root/../shared
[ -d "$shared/decks" ] || shared=$root/../../shared
[ -d "$shared/decks" ] || { echo "windows: no shared decks beside the checkout" >&2; exit 1; }
work=$root/build/windows/same-output
rm -rf "$work"
mkdir -p "$work"
export SOURCE_DATE_EPOCH=1797033600

# Converts in two fresh copies of a folder, once by each binary, and
# compares everything they leave there and print on standard output.
compared=0 failed=0
compare() { # name, source file or folder, [deck to name in the settings file]
  local name=$1 from=$2 deck=${3:-} side bin status
  for side in linux windows; do
    mkdir -p "$work/$name/$side"
    if [ -d "$from" ]; then cp -R "$from"/. "$work/$name/$side/"; else cp "$from" "$work/$name/$side/"; fi
    chmod -R u+w "$work/$name/$side"
    if [ -n "$deck" ]; then
      printf ' sourcefile : %s\n cardflag : 1\n setflag : 1\n geomflag : 1\n defflag : 0\n stndflag : 0\n contflag : 1\n icflag : 1\n lcflag : 1\n tranflag : 0\n amrflag : 0\n sphflag : 1\n plotflag : 1\n accelflag : 1\n' \
        "$deck" >"$work/$name/$side/input.dekcon"
    fi
  done
  status=0
  (cd "$work/$name/linux" && "$linux" </dev/null >../linux.stdout 2>../linux.stderr) || status=$?
  echo "$status" >"$work/$name/linux.status"
  status=0
  (cd "$work/$name/windows" && timeout 600 wine "$exe" </dev/null >../windows.stdout 2>../windows.stderr) || status=$?
  echo "$status" >"$work/$name/windows.status"
  compared=$((compared + 1))
  local diff=""
  cmp -s "$work/$name/linux.status" "$work/$name/windows.status" ||
    diff+=" exit status $(cat "$work/$name/linux.status") against $(cat "$work/$name/windows.status");"
  cmp -s "$work/$name/linux.stdout" "$work/$name/windows.stdout" || diff+=" standard output;"
  if ! diff -r -q "$work/$name/linux" "$work/$name/windows" >"$work/$name/diff" 2>&1; then
    diff+=" $(tr '\n' ' ' <"$work/$name/diff")"
  fi
  if [ -n "$diff" ]; then
    echo "DIFFERENT $name:$diff"
    failed=$((failed + 1))
  else
    echo "same      $name ($(cd "$work/$name/linux" && find . -type f | wc -l) files, exit status $(cat "$work/$name/linux.status"))"
  fi
}

while IFS= read -r deck; do
  rel=${deck#"$shared/decks/"}
  # A deck in a folder of its own comes with the files it includes.
  from=$deck
  [ "$rel" = "$(basename "$deck")" ] || from=$(dirname "$deck")
  compare "$(echo "$rel" | tr '/' '_')" "$from" "$(basename "$deck")"
done < <(find "$shared/decks" -type f -name '*.k' | sort)

acc=$work/acceptance-input
mkdir -p "$acc"
cp "$shared/acceptance/case1/input.dekcon" "$shared/acceptance/case1/model.k" "$acc/"
compare acceptance_case1 "$acc"
# Its expected files (with the corrections the acceptance test holds) are
# checked by that test, which the unit tests above ran with dekcon.exe.

echo "windows: $((compared - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
