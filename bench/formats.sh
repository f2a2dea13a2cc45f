#!/bin/bash
# The file formats against the plain Shift-JIS run on shape a of gen_pair, both
# directions, median of 5 runs each, all in the same run: the pair converted to
# UTF-8, a mixed pair (A in UTF-8), and CSVQUOTE on against off on a copy whose
# second column is quoted with a delimiter inside. N (1000000) sets the size.
set -eu
cd "$(dirname "$0")/.."
BIN=build/bench
CLI=build/cli/tabulon-cli
DATA=bench/data
N=${N:-1000000}
mkdir -p "$DATA"
OUT=$(mktemp)
trap 'rm -f "$OUT" /tmp/tabulon-format-time' EXIT

median_ms() {
  local runs=()
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e" -o /tmp/tabulon-format-time "$@" >/dev/null 2>&1 || true
    runs+=("$(tail -n 1 /tmp/tabulon-format-time | awk '{ printf "%d", $1 * 1000 }')")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

A="$DATA/aa_$N.csv" B="$DATA/ab_$N.csv"
[ -f "$A" ] && [ -f "$B" ] || "$BIN/gen_pair" "$N" "$A" "$B" 1 a >/dev/null
QA="$DATA/aa_${N}_quoted.csv" QB="$DATA/ab_${N}_quoted.csv"
for pair in "$A $QA" "$B $QB"; do
  set -- $pair
  # The second column quoted, a comma and a doubled quote inside.
  [ -f "$2" ] || awk -F, -v OFS=, '{ $2 = "\"" $2 ",\"\"x\"\"\""; print }' "$1" > "$2"
done
UA="$DATA/aa_${N}_utf8.csv" UB="$DATA/ab_${N}_utf8.csv"
[ -f "$UA" ] || iconv -f CP932 -t UTF-8 "$A" > "$UA"
[ -f "$UB" ] || iconv -f CP932 -t UTF-8 "$B" > "$UB"
cat "$A" "$B" "$UA" "$UB" >/dev/null
ARGS=(--direction 2 --key 1 --compare 2,3,4,5,6,7,8 -o "$OUT")
PLAIN=$(median_ms "$CLI" "$A" "$B" "${ARGS[@]}")
UTF8=$(median_ms "$CLI" "$UA" "$UB" "${ARGS[@]}")
MIXED=$(median_ms "$CLI" "$UA" "$B" "${ARGS[@]}")
QUOTED_OFF=$(median_ms "$CLI" "$QA" "$QB" "${ARGS[@]}")
QUOTED_ON=$(median_ms "$CLI" "$QA" "$QB" "${ARGS[@]}" --set CSVQUOTE=1)
QUOTED_DEL=$(median_ms "$CLI" "$QA" "$QB" "${ARGS[@]}" --set CSVQUOTE=1 --set DELQUOT=1)
PLAIN_ON=$(median_ms "$CLI" "$A" "$B" "${ARGS[@]}" --set CSVQUOTE=1)
echo "== formats: $N x $N records, shape a, both directions =="
echo "Shift-JIS, plain split          $PLAIN ms"
awk -v a="$UTF8" -v b="$PLAIN" 'BEGIN { printf "both files in UTF-8             %d ms = %.2fx Shift-JIS (target <= 1.1x)\n", a, a / b }'
awk -v a="$MIXED" -v b="$PLAIN" 'BEGIN { printf "A in UTF-8, B in Shift-JIS      %d ms = %.2fx Shift-JIS (target <= 1.3x)\n", a, a / b }'
awk -v a="$PLAIN_ON" -v b="$PLAIN" 'BEGIN { printf "CSVQUOTE on, no quotes          %d ms = %.2fx off\n", a, a / b }'
awk -v a="$QUOTED_ON" -v b="$QUOTED_OFF" 'BEGIN { printf "CSVQUOTE on, quoted column      %d ms = %.2fx off on the same file (target <= 1.2x)\n", a, a / b }'
awk -v a="$QUOTED_DEL" -v b="$QUOTED_OFF" 'BEGIN { printf "CSVQUOTE and DELQUOT on         %d ms = %.2fx off on the same file\n", a, a / b }'
