#!/bin/bash
# The desktop program against tabulon-cli on the same 1,000,000 pair, both ways:
# gui_run's load plus its run to the result view (MAXOUTNUM 65535) and to a file,
# against the CLI's whole run (loading included), interleaved, medians of five.
# Target: each at most 1.3x the CLI. File A chosen in the window, to its counts
# shown, against the load the CLI does (load_bench, one load in a fresh process):
# at most 1.3x. Then a saved report of 500,000 lines (the
# CLI's agreements) opened in the result view: its time (target 2 s) and the
# longest the window went without answering, against the same lines put into a
# bare document by the toolkit alone (the floor under any opening). In that
# report: all of it copied, a search for what it does not hold, and its print
# document made and laid out (the longest wait between two progress steps).
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
A=${1:-bench/data/aa_1000000.csv}
B=${2:-bench/data/ab_1000000.csv}
[ -f "$A" ] && [ -f "$B" ] || "$BIN/gen_pair" 1000000 "$A" "$B" 1 a >/dev/null
OUT=$(mktemp) REPORT=$(mktemp)
trap 'rm -f "$OUT" "$OUT.time" "$REPORT"' EXIT
build/cli/tabulon-cli "$A" "$B" --agree --direction 0 --key 1 --compare 2,3,4,5,6,7,8 2>/dev/null |
  head -n 500000 >"$REPORT" || true
views=() files=() clis=() opens=() stalls=() chosen=() loads=() bares=() copies=() finds=() prints=() steps=()
for _ in 1 2 3 4 5; do
  read -r load view file open stall choose bare copy find print step <<< "$(QT_QPA_PLATFORM=offscreen "$BIN/gui_run" "$A" "$B" "$OUT" "$REPORT" 2>/dev/null |
    awk '/^load both files/ { l = $4 } /^to the view \(MAXOUTNUM 65535\)/ && !v { v = $6 } /^to a file:/ && !f { f = $4 }
         /^open a saved report/ { o = $5; s = $13 } /^choose file A/ && !c { c = $4 }
         /^the same lines into a bare document/ { b = $8 } /^select all and copy/ { y = $5 }
         /^find what is not there/ { n = $6 } /^print document made and laid out/ { p = $7; g = $16 }
         END { print l, v, f, o, s, c, b, y, n, p, g }')"
  chosen+=("$choose")
  loads+=("$("$BIN/load_bench" "$A" 1 | awk '{ printf "%d", $1 }')")
  opens+=("$open")
  bares+=("$bare")
  copies+=("$copy") finds+=("$find") prints+=("$print") steps+=("$step")
  stalls+=("$stall")
  views+=($((load + view)))
  files+=($((load + file)))
  /usr/bin/time -f "%e" -o "$OUT.time" build/cli/tabulon-cli "$A" "$B" --direction 2 --key 1 \
    --compare 2,3,4,5,6,7,8 -o "$OUT" >/dev/null 2>&1 || true
  clis+=("$(tail -n 1 "$OUT.time" | awk '{ printf "%d", $1 * 1000 }')")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
V=$(median "${views[@]}") F=$(median "${files[@]}") C=$(median "${clis[@]}")
O=$(median "${opens[@]}") S=$(median "${stalls[@]}") BARE=$(median "${bares[@]}")
CH=$(median "${chosen[@]}") L=$(median "${loads[@]}")
CO=$(median "${copies[@]}") FI=$(median "${finds[@]}") PR=$(median "${prints[@]}") ST=$(median "${steps[@]}")
echo "tabulon-cli                      $C ms"
awk -v g="$V" -v c="$C" 'BEGIN { printf "desktop, load + run to the view  %d ms = %.2fx the CLI (target <= 1.3x)\n", g, g / c }'
awk -v g="$F" -v c="$C" 'BEGIN { printf "desktop, load + run to a file    %d ms = %.2fx the CLI (target <= 1.3x)\n", g, g / c }'
awk -v g="$CH" -v c="$L" 'BEGIN { printf "file A chosen, to its counts     %d ms = %.2fx the CLI'"'"'s load, %d ms (target <= 1.3x)\n", g, g / c, c }'
echo "open a saved report of $(wc -l <"$REPORT") lines   $O ms (target <= 2000 ms), longest without answering $S ms"
awk -v o="$O" -v b="$BARE" 'BEGIN { printf "  the same lines into a bare document alone: %d ms; the opening %.2fx that\n", b, o / b }'
echo "in that report: select all and copy $CO ms (target <= 500 ms, else the progress window);"
echo "  a search for what it does not hold $FI ms, heard every 4,096 lines (the progress window past 500 ms);"
echo "  its print document made and laid out $PR ms, longest between two progress steps $ST ms"
