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
    t0=$(date +%s%N); "$@" >/dev/null || true; t1=$(date +%s%N)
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
/usr/bin/time -f "%M" -o /tmp/tabulon-bench-mem "$BIN/load_bench" "$A" 1 >/dev/null
LOAD_KB=$(tail -n 1 /tmp/tabulon-bench-mem)
awk -v m="$LOAD_KB" -v s="$(wc -c <"$A")" -v n="$N" \
  'BEGIN { printf "peak memory  %d KB, limit 1.2 S + 32 n = %d KB\n", m, (1.2 * s + 32 * n) / 1024 }'
rm -f /tmp/tabulon-bench-mem

echo "== key building: all normalisation options, KEYCOL 1, DATACOL 2-8 =="
set -- $("$BIN/key_bench" "$A" 3)
echo "Load         $1 ms"
echo "BuildKey     $2 ms"
awk -v l="$1" -v k="$2" 'BEGIN { printf "ratio        %.2fx load (target <= 3x)\n", k / l }'

echo "== shared-key counting: hashing and counting every key on one thread, against a one-way run =="
# Both ways, each file is once the sorted table and nothing is hashed; one way,
# the base file's keys are hashed (on both threads) and counted.
SHARED_MS=$("$BIN/key_bench" "$A" 3 | cut -d' ' -f4)
RUN_MS=$(best_ms "$BIN/../cli/tabulon-cli" "$A" "$B" --direction 0 --key 1 --compare 2,3,4,5,6,7,8 -o /dev/null)
echo "count keys   ${SHARED_MS} ms, the run one way ${RUN_MS} ms"
awk -v c="$SHARED_MS" -v r="$RUN_MS" 'BEGIN { printf "ratio        %.1f%% of the run (target <= 3%%)\n", 100 * c / r }'

echo "== kernels (Google Benchmark): key table sort and arrangement by key order, key building, hash, comparison =="
"$BIN/kernel_bench" --benchmark_min_time=0.2

echo "== end to end: differences both ways, --key 1 --compare 2-8, against sort | join | awk =="
TAB_OUT=$(mktemp) PIPE_OUT=$(mktemp)
best_run() {  # best wall time in ms and the peak memory of that run in KB, of 5 runs
  best=""; mem=""
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %M" -o /tmp/tabulon-bench-time "$@" >/dev/null 2>&1 || true
    read -r s kb <<EOT
$(tail -n 1 /tmp/tabulon-bench-time)
EOT
    ms=$(awk -v s="$s" 'BEGIN { printf "%d", s * 1000 }')
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; mem=$kb; fi
  done
  echo "$best $mem"
}
set -- $(best_run sh bench/pipeline.sh "$A" "$B" "$PIPE_OUT")
PIPE_MS=$1
set -- $(best_run "$BIN/../cli/tabulon-cli" "$A" "$B" --direction 2 --key 1 --compare 2,3,4,5,6,7,8 -o "$TAB_OUT")
TAB_MS=$1 TAB_KB=$2
FILES_KB=$(( ($(wc -c <"$A") + $(wc -c <"$B")) / 1024 ))
echo "pipeline     ${PIPE_MS} ms ($(wc -l <"$PIPE_OUT") lines)"
echo "tabulon-cli  ${TAB_MS} ms ($(grep -c -a -v -e '^#' -e "$(printf '^\r$')" "$TAB_OUT") result lines), peak ${TAB_KB} KB"
awk -v t="$TAB_MS" -v p="$PIPE_MS" 'BEGIN { printf "time ratio   %.2fx the pipeline (target <= 0.25x)\n", t / p }'
awk -v m="$TAB_KB" -v f="$FILES_KB" 'BEGIN { printf "memory       %.2fx the two files (target <= 2.5x)\n", m / f }'
rm -f "$TAB_OUT" "$PIPE_OUT" /tmp/tabulon-bench-time

echo "== grid windows: content viewer, detail windows, export (offscreen) =="
"$BIN/grid_bench" "$A" "$B" 2>/dev/null

echo "== keys made to share one hash slot (80,000) =="
FLOOD_DIR=$(mktemp -d)
"$BIN/flood_bench" 80000 "$FLOOD_DIR"
# A whole run draws its own secret: the made keys cost what any keys do.
FLOOD_MS=$(best_ms "$BIN/../cli/tabulon-cli" "$FLOOD_DIR/flood_a.csv" "$FLOOD_DIR/flood_b.csv" --direction 2 --key 1 --compare 2)
echo "tabulon-cli  ${FLOOD_MS} ms on the made keys, both ways"
rm -rf "$FLOOD_DIR"
