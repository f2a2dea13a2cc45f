#!/bin/sh
# Benchmarks against reference tools measured in the same run. Data goes to
# bench/data (generated once, kept between runs).
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
DATA=bench/data
N=${N:-1000000}
mkdir -p "$DATA"
A="$DATA/a_$N.csv"
B="$DATA/b_$N.csv"
if [ ! -f "$A" ] || [ ! -f "$B" ]; then
  echo "generating $N-record pair..."
  "$BIN/gen_pair" "$N" "$A" "$B" 1
fi

# Best of several runs, in milliseconds.
best_ms() {
  best=""
  for _ in 1 2 3 4 5; do
    t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

cat "$A" >/dev/null  # warm the page cache for both contenders
echo "== load: $(wc -c <"$A") bytes, $N records =="
WC=$(best_ms wc -l "$A")
LOAD=$("$BIN/load_bench" "$A" 5 | cut -d' ' -f1)
echo "wc -l        ${WC} ms"
echo "Load         ${LOAD} ms"
awk -v l="$LOAD" -v w="$WC" 'BEGIN { if (w < 1) w = 1; printf "ratio        %.2fx wc -l (target <= 8x)\n", l / w }'

echo "== key building: all normalisation options, KEYCOL 1, DATACOL 2-8 =="
set -- $("$BIN/key_bench" "$A" 3)
echo "Load         $1 ms"
echo "BuildKey     $2 ms"
awk -v l="$1" -v k="$2" 'BEGIN { printf "ratio        %.2fx load (target <= 3x)\n", k / l }'
