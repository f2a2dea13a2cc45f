#!/bin/sh
# The classic Unix way to find differing and missing records of two CSV files by
# their key, in both directions: sort both on the key, join, compare in awk.
# FIELDS: fields per record (8); KEYS: 1, or 2 for a key of the first two fields,
# which are glued into one for sort and join.
set -eu
A=$1 B=$2 OUT=$3
FIELDS=${FIELDS:-8}
KEYS=${KEYS:-1}
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prepare() {
  if [ "$KEYS" = 2 ]; then sed 's/,/\x01/' "$1"; else cat "$1"; fi
}
prepare "$A" | sort -t, -k1,1 > "$tmp/a" &
prepare "$B" | sort -t, -k1,1 > "$tmp/b" &
wait
n=$((FIELDS - KEYS + 1))
compare='{
  if (NF <= n) { print "missing", $1; next }
  a = $2; for (i = 3; i <= n; i++) a = a "," $i
  b = $(n + 1); for (i = n + 2; i < 2 * n; i++) b = b "," $i
  if (a != b) print "differ", $1
}'
join -t, -a1 "$tmp/a" "$tmp/b" | awk -F, -v n="$n" "$compare" > "$OUT"
join -t, -a1 "$tmp/b" "$tmp/a" | awk -F, -v n="$n" "$compare" >> "$OUT"
