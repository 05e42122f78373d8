#!/usr/bin/env bash
# Formats the given C++ files, or every tracked one, in place with
# .clang-format; scripts/check-format.sh then passes.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    clang-format -i "$@"
else
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
fi
