#!/bin/bash
# Growth from 1,000,000 to 10,000,000 records (shape a, both directions): the big
# pair is generated in a temporary folder and removed afterwards. Prints the time
# (median of three runs) and peak memory of each size and the ratios (targets: at
# most 12x the time, memory at most 1.5x the two files).
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
CLI=build/cli/tabulon-cli
TMP=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-scale-XXXXXX")
trap 'rm -rf "$TMP"' EXIT
run() {  # wall ms and peak KB of the median of three runs
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$TMP/time" "$CLI" "$1" "$2" --direction 2 --key 1 --compare 2,3,4,5,6,7,8 \
      -o "$TMP/out" >/dev/null 2>&1 || true
    read -r s kb <<< "$(tail -n 1 "$TMP/time")"
    echo "$(awk -v s="$s" 'BEGIN { printf "%d", s * 1000 }') $kb"
  done | sort -n | sed -n 2p
}
for n in 1000000 10000000; do
  "$BIN/gen_pair" "$n" "$TMP/a" "$TMP/b" 1 a >/dev/null
  # Written out before timing, so that the kernel's writing of the fresh pair does
  # not run alongside the runs; then read once into the page cache.
  sync "$TMP/a" "$TMP/b"
  cat "$TMP/a" "$TMP/b" >/dev/null
  files=$(( ($(stat -c %s "$TMP/a") + $(stat -c %s "$TMP/b")) / 1024 ))
  read -r ms kb <<< "$(run "$TMP/a" "$TMP/b")"
  echo "$n records: $ms ms, peak $kb KB = $(awk -v m="$kb" -v f="$files" 'BEGIN { printf "%.2f", m / f }')x the files ($files KB)"
  eval "ms_$n=$ms"
  rm -f "$TMP/a" "$TMP/b"
done
awk -v a="$ms_1000000" -v b="$ms_10000000" 'BEGIN { printf "10,000,000 / 1,000,000: %.1fx the time (target <= 12x)\n", b / a }'
