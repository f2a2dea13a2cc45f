#!/bin/sh
# The classic Unix way to find differing and missing records of two CSV files by
# their first column, in both directions: sort both on the key, join, compare in awk.
set -eu
A=$1 B=$2 OUT=$3
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sort -t, -k1,1 "$A" > "$tmp/a" &
sort -t, -k1,1 "$B" > "$tmp/b" &
wait
compare='{
  if (NF <= 8) { print "missing", $1; next }
  a = $2; for (i = 3; i <= 8; i++) a = a "," $i
  b = $9; for (i = 10; i <= 15; i++) b = b "," $i
  if (a != b) print "differ", $1
}'
join -t, -a1 "$tmp/a" "$tmp/b" | awk -F, "$compare" > "$OUT"
join -t, -a1 "$tmp/b" "$tmp/a" | awk -F, "$compare" >> "$OUT"
