#!/usr/bin/env bash
# Figures of the last fuzzing run (fuzz/run.sh): executions summed over the
# workers, edge coverage and corpus size at the end, and the findings saved
# in build/fuzz-artifacts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/build"
shopt -s nullglob
logs=(fuzz-run/fuzz-*.log)
[ ${#logs[@]} -gt 0 ] || logs=(fuzz-session*.log)
awk '
  /stat::number_of_executed_units:/ { execs += $2; workers++ }
  /cov: / { for (i = 1; i <= NF; i++) { if ($i == "cov:" && $(i+1) > cov) cov = $(i+1); if ($i == "corp:") corp = $(i+1) } }
  END { printf "workers %d, executions %d, edges covered %d, corpus %s\n", workers, execs, cov, corp }
' "${logs[@]}"
grep -h -m1 "inline 8-bit counters" "${logs[@]}" | head -1 | sed 's/.*(\([0-9]*\) inline.*/instrumented edges \1/'
findings=(fuzz-artifacts/*)
echo "findings: ${#findings[@]}"
for f in "${findings[@]}"; do echo "  $f"; done
