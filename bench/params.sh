#!/usr/bin/env bash
# Memory and time of decks made of parameters: peak resident memory per
# definition, and time that must grow linearly with the count.
#
#   bench/params.sh [COUNT] [OTHER_DEKCON]
#
# COUNT (default 1000000) definitions in each of three decks:
#   pairs     COUNT distinct names, four to a *PARAMETER card, in one keyword
#   keywords  COUNT *PARAMETER keywords of one definition each
#   mutable   COUNT/10 redefinitions of one *PARAMETER_MUTABLE name, each used
#             by the node after it
# Each deck is converted with every output switched on by the Release binary
# of this checkout (DEKCON_BIN to choose another) and, when given, by
# OTHER_DEKCON; a line per run gives seconds, peak kB and bytes per
# definition. Decks go to SCRATCH (default build/bench-decks/params).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000000}
other=${2:-}
work=${SCRATCH:-$root/build/bench-decks}/params
mkdir -p "$work"

if [ -z "${DEKCON_BIN:-}" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target dekcon >/dev/null
    DEKCON_BIN=$root/build/release/dekcon
fi
measure=$work/measure
[ -x "$measure" ] && [ "$measure" -nt "$root/bench/measure.cpp" ] || c++ -O2 -o "$measure" "$root/bench/measure.cpp"

awk -v n="$count" 'BEGIN {
    print "*KEYWORD"; print "*PARAMETER"
    for (i = 0; i < n; i += 4) {
        l = ""
        for (k = i; k < i + 4 && k < n; ++k) l = l sprintf("R P%07d%10s", k, "1.5")
        print l
    }
    print "*NODE"; print "       1       &P0000007"; print "*END"
}' > "$work/pairs.k"
awk -v n="$count" 'BEGIN {
    print "*KEYWORD"
    for (i = 0; i < n; ++i) { print "*PARAMETER"; printf "R P%07d%10s\n", i, "1.5" }
    print "*NODE"; print "       1       &P0000007"; print "*END"
}' > "$work/keywords.k"
awk -v n="$((count / 10))" 'BEGIN {
    print "*KEYWORD"
    for (i = 0; i < n; ++i) {
        print "*PARAMETER_MUTABLE"; printf "R M%17s\n", i ".5"
        print "*NODE"; printf "%8d              &M\n", i + 1
    }
    print "*END"
}' > "$work/mutable.k"

run() { # binary deck definitions
    local dir=$work/run
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$work/$2.k" "$dir/deck.k"
    printf ' sourcefile : deck.k\n cardflag : 1\n setflag : 1\n geomflag : 1\n defflag : 1\n stndflag : 0\n contflag : 1\n icflag : 1\n lcflag : 1\n tranflag : 1\n amrflag : 1\n sphflag : 1\n plotflag : 1\n accelflag : 1\n' > "$dir/input.dekcon"
    local report=$dir/report
    (cd "$dir" && "$measure" --report "$report" --timeout "${TIMEOUT:-600}" -- "$1" -y >/dev/null 2>&1) || true
    read -r secs kb status < "$report"
    printf '%-9s %-40s %8s s %9s kB %6s B/def  status %s\n' "$2" "$1" "$secs" "$kb" "$((kb * 1024 / $3))" "$status"
}

for deck in pairs keywords mutable; do
    n=$count
    [ "$deck" = mutable ] && n=$((count / 10))
    run "$DEKCON_BIN" "$deck" "$n"
    [ -n "$other" ] && run "$(realpath "$other")" "$deck" "$n"
done
