#!/bin/bash
# The desktop program against tabulon-cli on the same 1,000,000 pair, both ways:
# gui_run's load plus its run to the result view (MAXOUTNUM 65535) and to a file,
# against the CLI's whole run (loading included), interleaved, medians of five.
# Target: each at most 1.3x the CLI.
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
A=${1:-bench/data/aa_1000000.csv}
B=${2:-bench/data/ab_1000000.csv}
[ -f "$A" ] && [ -f "$B" ] || "$BIN/gen_pair" 1000000 "$A" "$B" 1 a >/dev/null
OUT=$(mktemp)
trap 'rm -f "$OUT" "$OUT.time"' EXIT
views=() files=() clis=()
for _ in 1 2 3 4 5; do
  read -r load view file <<< "$(QT_QPA_PLATFORM=offscreen "$BIN/gui_run" "$A" "$B" "$OUT" 2>/dev/null |
    awk '/^load both files/ { l = $4 } /^to the view \(MAXOUTNUM 65535\)/ && !v { v = $6 } /^to a file:/ && !f { f = $4 }
         END { print l, v, f }')"
  views+=($((load + view)))
  files+=($((load + file)))
  /usr/bin/time -f "%e" -o "$OUT.time" build/cli/tabulon-cli "$A" "$B" --direction 2 --key 1 \
    --compare 2,3,4,5,6,7,8 -o "$OUT" >/dev/null 2>&1 || true
  clis+=("$(tail -n 1 "$OUT.time" | awk '{ printf "%d", $1 * 1000 }')")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
V=$(median "${views[@]}") F=$(median "${files[@]}") C=$(median "${clis[@]}")
echo "tabulon-cli                      $C ms"
awk -v g="$V" -v c="$C" 'BEGIN { printf "desktop, load + run to the view  %d ms = %.2fx the CLI (target <= 1.3x)\n", g, g / c }'
awk -v g="$F" -v c="$C" 'BEGIN { printf "desktop, load + run to a file    %d ms = %.2fx the CLI (target <= 1.3x)\n", g, g / c }'
