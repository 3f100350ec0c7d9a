#!/usr/bin/env bash
# Holds two dekcon binaries to the same bytes: converts the shared real decks
# and a generated 20 MB deck with every output switched on, once with each
# binary, and compares every file written (main input deck, geometry, sets,
# accelerometers, debug file, keywords.k, standard output).
#
#   bench/same-output.sh OTHER_DEKCON [THIS_DEKCON]
#
# THIS_DEKCON defaults to the Release binary of the bench preset (built first).
# Exit status 0 when every output is the same, 1 otherwise.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
other=$(realpath "${1:?usage: bench/same-output.sh OTHER_DEKCON [THIS_DEKCON]}")
if [ -n "${2:-}" ]; then
    this=$(realpath "$2")
else
    cd "$root"
    cmake --preset bench >/dev/null
    cmake --build --preset bench >/dev/null
    this=$root/build/bench/dekcon
fi
work=${SCRATCH:-$root/build/bench-decks}/same-output
rm -rf "$work"
mkdir -p "$work"

decks=(/work/shared/decks/*.k /work/shared/decks/*/*.k /work/shared/acceptance/case1/model.k)
gen=$root/build/bench/bench/dekgen
if [ -x "$gen" ]; then
    "$gen" --mb 20 --parts 200 -o "$work/generated.k"
    decks+=("$work/generated.k")
fi

status=0
for deck in "${decks[@]}"; do
    [ -f "$deck" ] || continue
    name=$(basename "$(dirname "$deck")")_$(basename "$deck" .k)
    for side in this other; do
        dir=$work/$side/$name
        mkdir -p "$dir"
        cp "$deck" "$dir/model.k"
        printf ' sourcefile : model.k\n cardflag : 1\n setflag : 1\n geomflag : 1\n defflag : 1\n stndflag : 0\n contflag : 1\n icflag : 1\n lcflag : 1\n tranflag : 1\n amrflag : 1\n sphflag : 1\n plotflag : 1\n accelflag : 1\n' >"$dir/input.dekcon"
        bin=$this
        [ "$side" = other ] && bin=$other
        (cd "$dir" && SOURCE_DATE_EPOCH=0 "$bin" >stdout.txt 2>stderr.txt </dev/null; echo "exit $?" >>stdout.txt) || true
        rm -f "$dir/model.k"
    done
    if diff -r -q "$work/this/$name" "$work/other/$name" >/dev/null; then
        echo "same       $name"
    else
        echo "DIFFERENT  $name"
        { diff -r -q "$work/this/$name" "$work/other/$name" || true; } | sed 's/^/           /'
        status=1
    fi
done
[ "$status" = 0 ] && rm -rf "$work"
exit "$status"
