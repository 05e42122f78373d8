#!/usr/bin/env bash
# Fails when a file in Source/ includes a header of a higher layer. The
# layers, lowest first, are the folders of Source/; a folder may include its
# own headers and those of the folders below it. Tests, benchmarks, fuzz
# targets and tools sit above every layer and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform foundation site checking maps shell dialogs program)
status=0
for ((rank = 0; rank < ${#layers[@]} - 1; ++rank)); do
    higher=$(IFS='|'; echo "${layers[*]:rank+1}")
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($higher)/" \
        --include='*.h' --include='*.cpp' --include='*.l' --include='*.y' \
        "Source/${layers[rank]}" || true)
    if [ -n "$found" ]; then
        echo "$found" | sed "s/^/upward include from ${layers[rank]}: /" >&2
        status=1
    fi
done
exit $status
