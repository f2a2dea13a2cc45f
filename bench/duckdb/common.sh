# Shared by the benchmarks that time DuckDB as a reference. Source it from bash.

# Installs the reference into bench/duckdb/node_modules once (Node.js and npm
# from Debian when they are missing). Never part of the program's own set-up.
duckdb_setup() {
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  if ! command -v npm >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
      apt-get update -qq && apt-get install -y -qq nodejs npm >/dev/null
    else
      sudo apt-get update -qq && sudo apt-get install -y -qq nodejs npm >/dev/null
    fi
  fi
  [ -d "$dir/node_modules/@duckdb/node-api" ] || (cd "$dir" && npm install --no-package-lock --no-audit --no-fund >/dev/null)
  DUCKDB_DIFF="$dir/keyed_diff.mjs"
}

# UTF-8 copy of a Shift-JIS data file, made once beside it.
utf8_copy() {
  local copy="${1%.csv}_utf8.csv"
  [ -f "$copy" ] && [ "$copy" -nt "$1" ] || iconv -f CP932 -t UTF-8 "$1" >"$copy"
  echo "$copy"
}

# "AB<TAB>key" / "BA<TAB>key" lines, sorted, from a tabulon report of both
# directions (Shift-JIS), or from the reference's output.
report_keys() {
  iconv -f CP932 -t UTF-8 "$1" | awk '
    /^# </ { side = side == "" ? "AB" : "BA"; next }
    /\t\[/ { k = $0; sub(/^[^\t]*\t\[/, "", k); sub(/\]\t.*$/, "", k); print side "\t" k }' | LC_ALL=C sort
}
reference_keys() { LC_ALL=C sort "$1"; }
