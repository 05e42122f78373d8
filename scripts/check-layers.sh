#!/usr/bin/env bash
# Fails when a file in Source/ includes a header of a higher layer. The
# layers, lowest first, are the folders of Source/; a folder may include its
# own headers and those of the folders below it. Inside the site library the
# sub-folders are floors the same way: model at the bottom, store and
# download on it, parse above those, crawl on top. Tests, benchmarks, fuzz
# targets and tools sit above every layer and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Reports the includes in folder of any header under prefix/(names).
refuse() { # FOLDER PREFIX NAMES-ALTERNATION WHAT
    local found
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$2($3)/" \
        --include='*.h' --include='*.cpp' --include='*.l' --include='*.y' "$1" || true)
    if [ -n "$found" ]; then
        echo "$found" | sed "s|^|upward include from $4: |" >&2
        status=1
    fi
}

layers=(platform foundation site checking maps shell dialogs program)
for ((rank = 0; rank < ${#layers[@]} - 1; ++rank)); do
    refuse "Source/${layers[rank]}" "" "$(IFS='|'; echo "${layers[*]:rank+1}")" "${layers[rank]}"
done

# Each site floor and the floors it may not include.
refuse Source/site/model site/ "store|download|parse|crawl" site/model
refuse Source/site/store site/ "download|parse|crawl" site/store
refuse Source/site/download site/ "store|parse|crawl" site/download
refuse Source/site/parse site/ "crawl" site/parse
exit $status
