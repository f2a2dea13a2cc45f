#!/bin/sh
# Starts the desktop program when there is a display; otherwise runs the
# command-line front end on the sample pair and shows its report (Shift-JIS, CR LF)
# in the terminal's encoding.
set -u
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/app/tabulon ]; then
  exec ./build/app/tabulon "$@"
fi
echo "No display: running the command-line front end on the sample pair instead."
charset=$(locale charmap 2>/dev/null || echo UTF-8)
[ "$charset" = "ANSI_X3.4-1968" ] && charset=UTF-8
echo "tabulon-cli samples/a.csv samples/b.csv --key 1 --compare 2,3,4,5 --direction 2"
./build/cli/tabulon-cli samples/a.csv samples/b.csv --key 1 --compare 2,3,4,5 --direction 2 -o build/demo-report.txt
status=$?
iconv -f CP932 -t "$charset" build/demo-report.txt | tr -d '\r'
echo "(exit status $status: 0 nothing reported, 1 records reported, 2 error)"
