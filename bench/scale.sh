#!/bin/bash
# Growth from 1,000,000 to 10,000,000 records (shape a, both directions): both
# pairs are generated in a temporary folder and removed afterwards. The two sizes
# run in turn, five rounds, so that a slow spell of the machine falls on both
# alike. Prints each size's median time and the peak memory of its median run,
# the ratio of the medians, and each round's own ratio (targets: at most 11x the
# time, memory at most 1.3x the two files). Then DuckDB on UTF-8 copies of the
# 10,000,000 pair, median of 5, which must report the same keys, and
# bench/pipeline.sh on the pair itself, median of 5 (targets: tabulon at most
# 0.10x each).
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
CLI=build/cli/tabulon-cli
TMP=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-scale-XXXXXX")
trap 'rm -rf "$TMP"' EXIT
source bench/duckdb/common.sh
duckdb_setup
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
awk -v a="$ms_1000000" -v b="$ms_10000000" 'BEGIN { printf "10,000,000 / 1,000,000: %.1fx the time (target <= 11x)\n", b / a }'
echo "each round's own ratio: ${rounds[*]}"

big=10000000
"$CLI" "$TMP/a$big" "$TMP/b$big" --direction 2 --key 1 --compare 2,3,4,5,6,7,8 -o "$TMP/out" >/dev/null 2>&1 || true
A8=$(utf8_copy "$TMP/a$big") B8=$(utf8_copy "$TMP/b$big")
cat "$A8" "$B8" >/dev/null
ducks=()
for _ in 1 2 3 4 5; do
  /usr/bin/time -f "%e" -o "$TMP/time" node "$DUCKDB_DIFF" "$A8" "$B8" "$TMP/ref" 8 1 >/dev/null 2>&1
  ducks+=("$(tail -n 1 "$TMP/time" | awk '{ printf "%d", $1 * 1000 }')")
done
if ! cmp -s <(report_keys "$TMP/out") <(reference_keys "$TMP/ref"); then
  echo "tabulon and DuckDB report different keys at $big" >&2
  exit 1
fi
DUCK=$(printf '%s\n' "${ducks[@]}" | sort -n | sed -n 3p)
awk -v t="$ms_10000000" -v d="$DUCK" 'BEGIN { printf "DuckDB (UTF-8) at 10,000,000: %d ms, the same keys; tabulon %.2fx (target <= 0.10x)\n", d, t / d }'
pipes=()
for _ in 1 2 3 4 5; do
  /usr/bin/time -f "%e" -o "$TMP/time" sh bench/pipeline.sh "$TMP/a$big" "$TMP/b$big" "$TMP/ref" >/dev/null 2>&1
  pipes+=("$(tail -n 1 "$TMP/time" | awk '{ printf "%d", $1 * 1000 }')")
done
PIPE=$(printf '%s\n' "${pipes[@]}" | sort -n | sed -n 3p)
awk -v t="$ms_10000000" -v p="$PIPE" 'BEGIN { printf "pipeline at 10,000,000: %d ms; tabulon %.2fx (target <= 0.10x)\n", p, t / p }'
