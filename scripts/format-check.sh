#!/bin/sh
# Every C++ file of the tree is as .clang-format lays it out. FIX=1 rewrites them.
set -eu
cd "$(dirname "$0")/.."
CF=$(command -v clang-format-14 || command -v clang-format)
if [ "${FIX:-0}" = 1 ]; then
  git ls-files '*.cpp' '*.h' | xargs "$CF" -i
  exit 0
fi
git ls-files '*.cpp' '*.h' | xargs "$CF" --dry-run -Werror
echo "every C++ file is formatted"
