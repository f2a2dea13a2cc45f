#!/bin/bash
# End to end on three shapes of data (see gen_pair): tabulon-cli in both directions
# and in one, against bench/pipeline.sh on the same pair and against DuckDB on
# UTF-8 copies of it (which must report the same keys), median of 5 runs each,
# with peak memory against the two files. N (1000000) sets the size; SHAPES
# (a b c) which shapes run. Pairs are generated under bench/data once.
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
CLI=build/cli/tabulon-cli
DATA=bench/data
N=${N:-1000000}
SHAPES=${SHAPES:-a b c}
mkdir -p "$DATA"
OUT=$(mktemp) REF=$(mktemp)
trap 'rm -f "$OUT" "$REF" /tmp/tabulon-shape-time' EXIT
source bench/duckdb/common.sh
duckdb_setup

# Median wall time (ms) of 5 runs and the peak memory (KB) of the median run.
median_run() {
  local runs=()
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %M" -o /tmp/tabulon-shape-time "$@" >/dev/null 2>&1 || true
    read -r s kb <<< "$(tail -n 1 /tmp/tabulon-shape-time)"
    runs+=("$(awk -v s="$s" 'BEGIN { printf "%d", s * 1000 }') $kb")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

for shape in $SHAPES; do
  A="$DATA/${shape}a_$N.csv" B="$DATA/${shape}b_$N.csv"
  [ -f "$A" ] && [ -f "$B" ] || "$BIN/gen_pair" "$N" "$A" "$B" 1 "$shape" >/dev/null
  if [ "$shape" = c ]; then
    KEY=1,2 COMPARE=3,4,5,6,7,8,9,10 FIELDS=10 KEYS=2
  else
    KEY=1 COMPARE=2,3,4,5,6,7,8 FIELDS=8 KEYS=1
  fi
  A8=$(utf8_copy "$A") B8=$(utf8_copy "$B")
  cat "$A" "$B" "$A8" "$B8" >/dev/null
  FILES_KB=$(( ($(stat -c %s "$A") + $(stat -c %s "$B")) / 1024 ))
  read -r PIPE _ <<< "$(FIELDS=$FIELDS KEYS=$KEYS median_run sh bench/pipeline.sh "$A" "$B" "$OUT")"
  read -r BOTH BOTH_KB <<< "$(median_run "$CLI" "$A" "$B" --direction 2 --key "$KEY" --compare "$COMPARE" -o "$OUT")"
  read -r DUCK _ <<< "$(median_run node "$DUCKDB_DIFF" "$A8" "$B8" "$REF" "$FIELDS" "$KEYS")"
  if ! cmp -s <(report_keys "$OUT") <(reference_keys "$REF"); then
    echo "shape $shape: tabulon and DuckDB report different keys" >&2
    exit 1
  fi
  read -r ONE ONE_KB <<< "$(median_run "$CLI" "$A" "$B" --direction 0 --key "$KEY" --compare "$COMPARE" -o "$OUT")"
  echo "== shape $shape: $N x $N records, $FILES_KB KB in the two files =="
  echo "pipeline             $PIPE ms"
  echo "DuckDB (UTF-8)       $DUCK ms, the same keys"
  awk -v t="$BOTH" -v p="$PIPE" -v d="$DUCK" -v m="$BOTH_KB" -v f="$FILES_KB" 'BEGIN {
    printf "tabulon both ways    %d ms = %.2fx the pipeline, %.2fx DuckDB (targets <= 0.10x), peak %d KB = %.2fx the files (target <= 1.3x)\n", t, t / p, t / d, m, m / f }'
  awk -v t="$ONE" -v p="$PIPE" -v m="$ONE_KB" -v f="$FILES_KB" 'BEGIN {
    printf "tabulon one way      %d ms = %.2fx the pipeline, peak %d KB = %.2fx the files\n", t, t / p, m, m / f }'
done
