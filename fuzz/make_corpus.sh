#!/usr/bin/env bash
# Builds the seed corpus of the fuzz target (default: build/fuzz-corpus) from
# the example decks and the shared real decks. Nothing here is committed: the
# seeds are made afresh from wherever the decks are.
#
# Each seed is one fuzz input (layout in tests/support/fuzz_harness.hpp): a
# switch line and a piece of a deck. Big decks are cut at keyword lines into
# pieces of at most 32 KB, and a block keeps at most its first 200 lines, so
# that every keyword of every deck is in the corpus but no seed is slow. The
# settings files next to example decks are kept as given ("settings, @@@@,
# deck" layout).
#
# Usage: fuzz/make_corpus.sh [corpus-dir]
# Environment: DEKCON_EXAMPLES, DEKCON_DECKS, DEKCON_ACCEPTANCE override the
# deck folders (missing folders are passed over).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/build/fuzz-corpus}"
examples="${DEKCON_EXAMPLES:-/work/main/examples}"
[ -d "$examples" ] || examples="$root/examples"
decks="${DEKCON_DECKS:-/work/shared/decks}"
acceptance="${DEKCON_ACCEPTANCE:-/work/shared/acceptance}"
mkdir -p "$corpus"

# Switch lines, one digit per switch: cardflag setflag geomflag defflag
# stndflag contflag icflag lcflag tranflag amrflag sphflag plotflag accelflag.
switches=(1111021111111 1110011000110 1111111111111 1110221111111)

n=0
# cut <deck> <prefix>: writes the pieces of one deck as seeds.
cut() {
  local deck="$1" prefix="$2"
  awk -v out="$corpus/$prefix" -v sw="${switches[*]}" '
    BEGIN { nsw = split(sw, s, " "); piece = 0; size = 0; body = ""; block = ""; lines = 0 }
    function flush_block() { if (size + length(block) > 32000 && body != "") flush_piece(); body = body block; size += length(block); block = ""; lines = 0 }
    function flush_piece() { f = sprintf("%s-%03d", out, piece); printf "%s\n%s", s[piece % nsw + 1], body > f; close(f); piece++; body = ""; size = 0 }
    /^\*/ { flush_block() }
    { if (lines < 200) block = block $0 "\n"; lines++ }
    END { flush_block(); if (body != "") flush_piece() }
  ' "$deck"
}

for f in "$examples"/*.k "$decks"/*.k "$decks"/*/*.k; do
  [ -f "$f" ] || continue
  name="$(basename "$(dirname "$f")")_$(basename "$f" .k)"
  cut "$f" "deck-$name"
  n=$((n + 1))
done

# The example decks behind 1 MB of comment lines, so that the deck reader's
# buffer ends in the first line, inside a field and in a CRLF line end.
for f in "$examples"/*.k; do
  [ -f "$f" ] || continue
  for back in 0001 0011 0047; do
    { printf '1111021111111p%s\n' "$back"; cat "$f"; } >"$corpus/padded-$(basename "$f" .k)-$back"
  done
  { printf '1110011000110p0009\n'; sed 's/$/\r/' "$f"; } >"$corpus/padded-crlf-$(basename "$f" .k)"
done

# An earlier main input deck in place, and "yes" or "no" to the question.
for f in "$examples"/*.k; do
  [ -f "$f" ] || continue
  for answer in y n; do
    { printf '1111021111111%s\n' "$answer"; cat "$f"; } >"$corpus/overwrite-$answer-$(basename "$f" .k)"
  done
done

# Settings files with the deck they name.
for s in "$examples"/input.dekcon "$acceptance"/*/input.dekcon; do
  [ -f "$s" ] || continue
  dir="$(dirname "$s")"
  src="$(grep -i '^ *sourcefile' "$s" | head -1 | sed 's/^[^:]*: *//; s/ .*//')"
  [ -f "$dir/$src" ] || continue
  [ "$(wc -c <"$dir/$src")" -le 65536 ] || continue
  { cat "$s"; printf '@@@@\n'; cat "$dir/$src"; } >"$corpus/settings-$(basename "$dir")"
  n=$((n + 1))
done

# Hand-made starts: an empty run, a missing source deck, a garbled settings file.
printf '1111111111111\n' >"$corpus/hand-empty"
printf ' sourcefile : absent.k\n cardflag : 1\n@@@@\n' >"$corpus/hand-absent"
printf 'sourcefile:x.k\ncardflag 1\n::::\n icflag : 0x1\n setflag : 99999999999\n@@@@\n*KEYWORD\n*END\n' \
  >"$corpus/hand-garbled"

# Models generated from the bytes after the mark, converted in fixed columns
# and as their comma, mixed, left-justified, centred and cut-short twins.
printf '@@twin\n0123456789abcdef' >"$corpus/twin-digits"
printf '@@twin\n1.5D3 -2 7.-1 abc 1e400 .5 0 99999999 \xc3\xa9' >"$corpus/twin-values"

echo "corpus $corpus: $(ls "$corpus" | wc -l) seeds from $n files"
