#!/bin/sh
# Runs every fuzzer for the given number of seconds each (default 60); fails on the
# first fuzzer that finds a crash, leaving the input under build-fuzz/artifacts/.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
mkdir -p build-fuzz/artifacts
status=0
for target in fuzz_ctrl_file fuzz_fields fuzz_parse_date fuzz_codec fuzz_loader fuzz_engine fuzz_encodings; do
  name=${target#fuzz_}
  work=build-fuzz/corpus/$name
  log=build-fuzz/$target.log
  mkdir -p "$work"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "== $target for ${SECONDS_EACH}s"
  if ./build-fuzz/fuzz/"$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -max_len=65536 \
      -artifact_prefix=build-fuzz/artifacts/"$name"- "$work" >"$log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true
  else
    echo "$target FAILED:"
    grep -E -A 20 "ERROR|deadly signal|SUMMARY" "$log" | head -60
    status=1
  fi
done
exit $status
