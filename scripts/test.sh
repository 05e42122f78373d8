#!/usr/bin/env bash
# Sets up, builds the sanitized `ci` preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Lets ccache share results between clones of the repository
export CCACHE_BASEDIR="$PWD"
# ... and between build folders (notests reuses the objects of ci).
export CCACHE_NOHASHDIR=1
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci "$@"
