#!/bin/sh
# Runs the command-line front end on the sample pair shipped in the repository.
set -eu
cd "$(dirname "$0")/.."
exec ./build/cli/tabulon-cli samples/a.csv samples/b.csv
