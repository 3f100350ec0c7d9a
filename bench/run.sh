#!/usr/bin/env bash
# Conversion benchmark: builds a Release dekcon, generates synthetic decks of
# about 20 MB, 200 MB and 1 GB (and a 200 MB deck with 20,000 parts, the
# 200 MB and 1 GB models split into a main deck and included files, and the
# 200 MB model with its mesh and set lines written as comma cards), converts
# each with every output switched on and prints one table of wall time,
# throughput, peak resident memory and the ratios to `cat deck > /dev/null`
# and to `cp deck` measured on the same deck in the same run.
#
#   bench/run.sh            the full table (a few minutes)
#   bench/run.sh quick      the 20 MB and 200 MB decks only
#
# Each deck is also converted with 1, 2, 4, 8 threads, one per core (--jobs
# N) and with the default: a second table gives, deck by deck, the copy of
# the deck (cp) as its reference row and then each conversion's time, its
# ratio to the copy, its speed-up over one thread and its peak memory; the
# figures the targets ask for follow it.
#
# Environment: REPS (runs per measurement, the fastest counts; default 3),
# THREADS (the thread counts of the second table; default "1 2 4 8 <cores>
# default"; "default" runs without --jobs, which is what a binary older than
# the option takes: THREADS=default with DEKCON_BIN),
# BASELINE_BIN (an older dekcon binary: its one-thread time on each deck is
# measured in the same run, for the one-thread ratio to the copy then and
# now),
# SCRATCH (where the decks go; default build/bench-decks, never committed),
# DEKCON_BIN (another dekcon binary to measure instead of the one built here),
# TIMEOUT (seconds one conversion may take before it is stopped and shown as
# a timeout in the table; default 600).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-full}
reps=${REPS:-3}
cores=$(nproc)
default_counts="1 2 4 8"
[ "$cores" -le 8 ] || default_counts+=" $cores"
threads=${THREADS:-$default_counts default}
baseline=${BASELINE_BIN:-}
timeout=${TIMEOUT:-600}
scratch=${SCRATCH:-$root/build/bench-decks}

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=$root/build/bench
dekgen=$bin/bench/dekgen
measure=$bin/bench/measure
dekcon=${DEKCON_BIN:-$bin/dekcon}
mkdir -p "$scratch"

# name  megabytes  parts  [split: the mesh and the sets in included files;
# comma: the mesh and the set lines as comma cards (the same model, fewer bytes)]
decks=("d20 20 20" "d200 200 20")
[ "$mode" = quick ] || decks+=("d1000 1000 20")
decks+=("p200 200 20000" "s200 200 20 split" "c200 200 20 comma")
[ "$mode" = quick ] || decks+=("s1000 1000 20 split")

settings() {
    printf ' sourcefile : model.k\n cardflag : 1\n setflag : 1\n geomflag : 1\n defflag : 1\n'
    printf ' stndflag : 0\n contflag : 1\n icflag : 1\n lcflag : 1\n tranflag : 1\n amrflag : 1\n'
    printf ' sphflag : 1\n plotflag : 1\n accelflag : 1\n'
}

# fastest of $reps runs of a command in the current directory: prints
# "<seconds> <peak kB>" (the largest peak of the runs)
best() {
    local out=$1; shift
    local t=999999 m=0 line s k code
    for ((i = 0; i < reps; i++)); do
        rm -f copy.k model.card model.geom model.sets keywords.k debug.dekcon accel_def.zeph
        "$measure" --report .measure --stdout "$out" --timeout "$timeout" -- "$@" || true
        read -r s k code <.measure
        if [ "$code" = 124 ]; then
            echo "timeout $k"
            return
        fi
        if [ "$code" != 0 ]; then
            echo "command failed ($code): $*" >&2
            [ -f "$out" ] && tail -5 "$out" >&2
            exit 1
        fi
        if [ "$out" = dekcon.out ] && ! grep -q FINISHED dekcon.out; then
            echo "dekcon did not finish in $PWD" >&2
            exit 1
        fi
        t=$(awk -v a="$t" -v b="$s" 'BEGIN { print (b < a) ? b : a }')
        m=$(( k > m ? k : m ))
    done
    echo "$t $m"
}

declare -A secs tsecs tpeak tcps tbase bytes_of
rows=()
for deck in "${decks[@]}"; do
    read -r name mb parts form <<<"$deck"
    dir=$scratch/$name
    mkdir -p "$dir"
    cd "$dir"
    if [ ! -f model.k ] || [ "$dekgen" -nt model.k ] || [ "$(cat .params 2>/dev/null)" != "$mb $parts $form" ]; then
        echo "generating $name: $mb MB, $parts parts${form:+, $form}" >&2
        "$dekgen" --mb "$mb" --parts "$parts" ${form:+--$form} -o model.k
        echo "$mb $parts $form" >.params
    fi
    settings >input.dekcon
    # A split model: the main deck and every file it includes.
    split=""
    [ "$form" != split ] || split=1
    files=(model.k)
    [ -z "$split" ] || files+=(mesh/*.k sets/*.k)
    bytes=$(cat "${files[@]}" | wc -c)
    bytes_of[$name]=$bytes
    cat "${files[@]}" >/dev/null   # into the page cache first

    read -r tcat _ < <(best /dev/null cat "${files[@]}")
    if [ -z "$split" ]; then
        read -r tcp _ < <(best /dev/null cp --reflink=never model.k copy.k)
    else
        read -r tcp _ < <(best /dev/null sh -c 'cat "$@" > copy.k' cat "${files[@]}")
    fi
    # The thread table: each count in turn; the default also fills the
    # main table. The copy above is its reference row.
    t1=""
    tdek=""
    for n in $threads; do
        if [ "$n" = default ]; then
            read -r tn kn < <(best dekcon.out "$dekcon")
            tdek=$tn
            kb=$kn
        else
            read -r tn kn < <(best dekcon.out "$dekcon" --jobs "$n")
        fi
        if [ "$tn" = timeout ]; then
            continue
        fi
        tsecs[$name,$n]=$tn
        tpeak[$name,$n]=$kn
        [ "$n" = 1 ] && t1=$tn
    done
    tcps[$name]=$tcp
    if [ -n "$baseline" ]; then
        read -r tb _ < <(best dekcon.out "$baseline" --jobs 1)
        tbase[$name]=$tb
    fi
    if [ -z "$tdek" ]; then
        read -r tdek kb < <(best dekcon.out "$dekcon")
    fi
    if [ "$tdek" = timeout ]; then
        rows+=("$(printf '| %-6s | %9.1f | %6d | > %d s (stopped) | | %9.1f | %7.3f | | %7.3f | |' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$parts" "$timeout" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$tcat" "$tcp")")
        echo "$name: stopped after $timeout s" >&2
        rm -f copy.k model.card model.geom model.sets keywords.k debug.dekcon accel_def.zeph .measure
        continue
    fi
    secs[$name]=$tdek
    rows+=("$(awk -v n="$name" -v b="$bytes" -v p="$parts" -v t="$tdek" -v k="$kb" -v c="$tcat" -v q="$tcp" 'BEGIN {
        printf "| %-6s | %9.1f | %6d | %8.3f | %8.1f | %9.1f | %7.3f | %6.1f | %7.3f | %6.1f |",
               n, b / 1e6, p, t, b / 1e6 / t, k / 1024, c, t / c, q, t / q }')")
    echo "$name done: ${tdek}s" >&2
    # The outputs of a large deck take gigabytes; only the deck is kept.
    rm -f copy.k model.card model.geom model.sets keywords.k debug.dekcon accel_def.zeph .measure
done

echo
echo "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo); $(git -C "$root" log -1 --format='%h %cd' --date=short)"
echo
echo "| deck   |   size MB |  parts |   wall s |     MB/s |  peak MB |   cat s |  x cat |    cp s |   x cp |"
echo "|--------|-----------|--------|----------|----------|-----------|---------|--------|---------|--------|"
for r in "${rows[@]}"; do echo "$r"; done
echo
if [ -n "${secs[d1000]:-}" ] && [ -n "${secs[d200]:-}" ]; then
    awk -v a="${secs[d1000]}" -v b="${secs[d200]}" 'BEGIN { printf "linearity: 1 GB / 200 MB time = %.2f (target <= 5.5)\n", a / b }'
fi
for n in 200 1000; do
    if [ -n "${secs[s$n]:-}" ] && [ -n "${secs[d$n]:-}" ]; then
        awk -v a="${secs[s$n]}" -v b="${secs[d$n]}" -v n="$n" 'BEGIN { printf "includes: split / single-deck time (%d MB) = %.2f (target about 1)\n", n, a / b }'
    fi
done
if [ -n "${secs[p200]:-}" ] && [ -n "${secs[d200]:-}" ]; then
    awk -v a="${secs[p200]}" -v b="${secs[d200]}" 'BEGIN { printf "parts: 20,000-part / 20-part time (200 MB) = %.2f (target <= 2)\n", a / b }'
fi
for n in 1 default; do
    if [ -n "${tsecs[c200,$n]:-}" ] && [ -n "${tsecs[d200,$n]:-}" ]; then
        awk -v a="${tsecs[c200,$n]}" -v b="${tsecs[d200,$n]}" -v n="$n" 'BEGIN { printf "comma cards, %s threads: comma / fixed-column time (the 200 MB model) = %.2f\n", n, a / b }'
    fi
done
echo
echo "Threads ($cores cores; the default: one per core on up to 8 cores, else one per core but three, at most 12): wall s, ratio to the copy of the deck"
echo "(cp, the reference row of each deck), speed-up over one thread, MB/s, peak MB"
echo
echo "| deck   | threads  |   wall s |   x cp |   x 1 |    MB/s | peak MB |"
echo "|--------|----------|----------|--------|-------|---------|---------|"
for deck in "${decks[@]}"; do
    read -r name _ <<<"$deck"
    [ -n "${tcps[$name]:-}" ] || continue
    printf '| %-6s | %-8s | %8.3f | %6.2f | %5s | %7s | %7s |\n' "$name" cp "${tcps[$name]}" 1 "" "" ""
    for n in $threads; do
        if [ -z "${tsecs[$name,$n]:-}" ]; then
            printf '| %-6s | %-8s | stopped  |        |       |         |         |\n' "$name" "$n"
            continue
        fi
        awk -v d="$name" -v n="$n" -v t="${tsecs[$name,$n]}" -v c="${tcps[$name]}" -v o="${tsecs[$name,1]:-}" \
            -v k="${tpeak[$name,$n]}" -v b="${bytes_of[$name]}" 'BEGIN {
            printf "| %-6s | %-8s | %8.3f | %6.2f | %5s | %7.1f | %7.1f |\n", d, n, t, t / c,
                   (o == "" ? "" : sprintf("%.2f", o / t)), b / 1e6 / t, k / 1024 }'
    done
    if [ -n "${tbase[$name]:-}" ]; then
        awk -v d="$name" -v t="${tbase[$name]}" -v c="${tcps[$name]}" -v b="${bytes_of[$name]}" 'BEGIN {
            printf "| %-6s | %-8s | %8.3f | %6.2f |       | %7.1f |         |\n", d, "1 before", t, t / c, b / 1e6 / t }'
    fi
done
echo
# The targets, from the figures above: the default against one thread and
# against the copy, the default against every fixed count, one thread's
# ratio to the copy (and the older binary's), peak memory at every count,
# and the 20,000-part deck against the 20-part one.
want=8
[ "$cores" -ge 15 ] || want=$(awk -v c="$cores" 'BEGIN { printf "%.1f", c / 2 }')
for deck in "${decks[@]}"; do
    read -r name _ <<<"$deck"
    td=${tsecs[$name,default]:-}
    t1=${tsecs[$name,1]:-}
    [ -n "$td" ] && [ -n "$t1" ] || continue
    fastest=""
    fastest_n=""
    peak=0
    for n in $threads; do
        t=${tsecs[$name,$n]:-}
        [ -n "$t" ] || continue
        k=${tpeak[$name,$n]}
        peak=$(( k > peak ? k : peak ))
        [ "$n" = default ] && continue
        if [ -z "$fastest" ] || awk -v a="$t" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then
            fastest=$t
            fastest_n=$n
        fi
    done
    awk -v d="$name" -v td="$td" -v t1="$t1" -v c="${tcps[$name]}" -v w="$want" -v f="$fastest" -v fn="$fastest_n" \
        -v p="$peak" -v base="${tbase[$name]:-}" 'BEGIN {
        printf "%s: default %.2f times faster than one thread (target >= %s), %.2f x cp (target <= 2), ", d, t1 / td, w, td / c
        printf "%.2f x the fastest fixed count (%s threads; target <= 1); one thread %.2f x cp", td / f, fn, t1 / c
        if (base != "") printf " (before: %.2f x cp)", base / c
        printf "; peak %.1f MB at most (target < 64)\n", p / 1024 }'
done
for n in $threads; do
    if [ -n "${tsecs[p200,$n]:-}" ] && [ -n "${tsecs[d200,$n]:-}" ]; then
        awk -v a="${tsecs[p200,$n]}" -v b="${tsecs[d200,$n]}" -v n="$n" 'BEGIN { printf "parts, %s threads: 20,000-part / 20-part time (200 MB) = %.2f (target <= 1.5)\n", n, a / b }'
    fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs per figure: $reps (fastest wall time, largest peak memory); decks in $scratch"
