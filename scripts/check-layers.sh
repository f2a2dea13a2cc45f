#!/bin/sh
# The Qt-free layers stay Qt-free: nothing in core/, or in settings/ outside its
# store backend, includes a Qt header. Prints each offending line; fails on any.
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
echo "core/ and settings/ include no Qt header"
