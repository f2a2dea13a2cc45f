#!/bin/sh
# The Qt-free layers stay Qt-free: nothing in core/, or in settings/ outside its
# store backend, includes a Qt header; and no two files of the product include
# each other (a file's .h and .cpp count as one). Prints what it finds; fails on
# any.
set -eu
cd "$(dirname "$0")/.."
found=$(git ls-files 'core/*.h' 'core/*.cpp' 'settings/*.h' 'settings/*.cpp' |
  grep -v '^settings/qt_settings_backend\.' |
  xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>' || true)
if [ -n "$found" ]; then
  echo "Qt headers in the Qt-free layers:"
  echo "$found"
  exit 1
fi
# "including included" pairs of file names without their extensions.
pairs=$(git ls-files 'core/*' 'settings/*' 'cli/*' 'app/*' 'views/*' | grep -E '\.(h|cpp)$' |
  while read -r f; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)\.h".*/\1/p' "$f" | sed "s|^|${f%.*} |"
  done | awk '$1 != $2' | sort -u)
cycles=$(printf '%s\n' "$pairs" | awk 'NF == 2 { seen[$1 " " $2] = 1 } END { for (p in seen) { split(p, f, " "); if (f[1] < f[2] && (f[2] " " f[1]) in seen) print f[1] " <-> " f[2] } }')
if [ -n "$cycles" ]; then
  echo "Files that include each other:"
  echo "$cycles"
  exit 1
fi
echo "core/ and settings/ include no Qt header; no two files include each other"
