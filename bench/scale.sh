#!/bin/bash
# Growth from 1,000,000 to 10,000,000 records (shape a, both directions): both
# pairs are generated in a temporary folder and removed afterwards. The two sizes
# run in turn, five rounds, so that a slow spell of the machine falls on both
# alike. Prints each size's median time and the peak memory of its median run,
# the ratio of the medians, and each round's own ratio (targets: at most 12x the
# time, memory at most 1.5x the two files).
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
CLI=build/cli/tabulon-cli
TMP=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-scale-XXXXXX")
trap 'rm -rf "$TMP"' EXIT
SIZES="1000000 10000000"
for n in $SIZES; do
  "$BIN/gen_pair" "$n" "$TMP/a$n" "$TMP/b$n" 1 a >/dev/null
done
# Written out before timing, so that the kernel's writing of the fresh pairs does
# not run alongside the runs.
sync
one_run() {  # wall ms and peak KB of one run
  /usr/bin/time -f "%e %M" -o "$TMP/time" "$CLI" "$TMP/a$1" "$TMP/b$1" --direction 2 --key 1 \
    --compare 2,3,4,5,6,7,8 -o "$TMP/out" >/dev/null 2>&1 || true
  read -r s kb <<< "$(tail -n 1 "$TMP/time")"
  echo "$(awk -v s="$s" 'BEGIN { printf "%d", s * 1000 }') $kb"
}
for n in $SIZES; do cat "$TMP/a$n" "$TMP/b$n" >/dev/null; done
rounds=()
for _ in 1 2 3 4 5; do
  round=""
  for n in $SIZES; do
    r=$(one_run "$n")
    echo "$r" >> "$TMP/runs$n"
    round="$round ${r%% *}"
  done
  rounds+=("$(awk -v r="$round" 'BEGIN { split(r, t, " "); printf "%.1f", t[2] / t[1] }')")
done
for n in $SIZES; do
  files=$(( ($(stat -c %s "$TMP/a$n") + $(stat -c %s "$TMP/b$n")) / 1024 ))
  read -r ms kb <<< "$(sort -n "$TMP/runs$n" | sed -n 3p)"
  echo "$n records: $ms ms, peak $kb KB = $(awk -v m="$kb" -v f="$files" 'BEGIN { printf "%.2f", m / f }')x the files ($files KB)"
  eval "ms_$n=$ms"
done
awk -v a="$ms_1000000" -v b="$ms_10000000" 'BEGIN { printf "10,000,000 / 1,000,000: %.1fx the time (target <= 12x)\n", b / a }'
echo "each round's own ratio: ${rounds[*]}"
