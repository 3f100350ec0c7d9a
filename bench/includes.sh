#!/bin/sh
# Include names after a large node block: the time a name costs must not grow
# with the model read before it. Writes, below build/bench-includes/, a deck
# whose main file holds a node block of about MB megabytes (default 100) and
# then N *INCLUDE names (default 1, 200 and 2000), each naming a small file
# of one node, and times `dekcon` (DEKCON_BIN, default build/release/dekcon)
# on each with every output switched on. FOLDERS=F declares F folders with
# *INCLUDE_PATH before the names (the files are found in the first folder
# looked in, the main deck's).
#
#   bench/includes.sh [N ...]       MB=100 FOLDERS=0 REPS=1 DEKCON_BIN=... TIMEOUT=600
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${DEKCON_BIN:-$here/build/release/dekcon}
mb=${MB:-100}
folders=${FOLDERS:-0}
reps=${REPS:-1}
timeout=${TIMEOUT:-600}
scratch=${SCRATCH:-$here/build/bench-includes}
[ $# -gt 0 ] || set -- 1 200 2000
mkdir -p "$scratch"
nodes="$scratch/nodes-$mb.k"
if [ ! -s "$nodes" ]; then
    # 56-byte node lines: %8d%16.6f%16.6f%16.6f.
    awk -v n=$((mb * 1024 * 1024 / 57)) 'BEGIN {
        print "*NODE";
        for (i = 1; i <= n; i++) printf "%8d%16.6f%16.6f%16.6f\n", i, i * 0.001, i * 0.002, i * 0.003 }' >"$nodes"
fi
for n in "$@"; do
    dir="$scratch/names-$mb-$folders-$n"
    rm -rf "$dir"
    mkdir -p "$dir/run" "$dir/parts"
    {
        echo "*KEYWORD"
        cat "$nodes"
        [ "$folders" -eq 0 ] || awk -v f="$folders" 'BEGIN { print "*INCLUDE_PATH"; for (i = 1; i <= f; i++) printf "lib%d\n", i }'
        awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "*INCLUDE\nparts/p%d.k\n", i }'
        echo "*END"
    } >"$dir/model.k"
    awk -v n="$n" -v d="$dir/parts" 'BEGIN {
        for (i = 1; i <= n; i++) {
            f = d "/p" i ".k"
            printf "*NODE\n%8d%16.6f%16.6f%16.6f\n*END\n", 90000000 + i, 1.0, 2.0, 3.0 > f
            close(f) } }'
    cat >"$dir/run/input.dekcon" <<EOS
 sourcefile : ../model.k
 cardflag : 1
 setflag : 1
 geomflag : 1
 defflag : 0
 stndflag : 0
 contflag : 1
 icflag : 1
 lcflag : 1
 tranflag : 1
 amrflag : 1
 sphflag : 1
 plotflag : 1
 accelflag : 0
EOS
    best=
    k=0
    while [ "$k" -lt "$reps" ]; do
        start=$(date +%s.%N)
        status=0
        (cd "$dir/run" && timeout "$timeout" "$bin" -y ../model.k >/dev/null 2>err.txt) || status=$?
        end=$(date +%s.%N)
        [ "$status" -eq 0 ] || { echo "names $n: exit status $status (see $dir/run/err.txt)"; break; }
        t=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" -eq 1 ]; then best=$t; fi
        k=$((k + 1))
    done
    [ -n "$best" ] && printf '%6d names, %d folders, after %d MB of nodes: %8.2f s\n' "$n" "$folders" "$mb" "$best"
done
