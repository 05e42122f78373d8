#!/usr/bin/env bash
# Sets up, builds the release preset and maps the bundled sample site
# (Samples/site, or the folder, file or http(s) address given) the way a
# scheduled update does: a first crawl makes the site file, then zelvaro
# updates it unattended and headless (/AUTOMAP) and saves it with its map.
# Prints the site file, the map page and the map's picture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake --preset release >/dev/null
cmake --build --preset release --target zelvaro bench_map rule_update_file

bin="$PWD/build/release/bin"
out="$PWD/build/release/sample"
site="$out/sample.site"
rm -rf "$out"
mkdir -p "$out"
first="$(mktemp -d)"
trap 'rm -rf "$first"' EXIT

echo "Making the site file from ${1:-Samples/site}..."
"$bin/bench_map" "${1:-Samples/site}" --out "$first" --site "$site" >/dev/null
echo "Updating it as a scheduled task does: zelvaro $site /AUTOMAP"
status=0
"$bin/zelvaro" "$site" /AUTOMAP || status=$?
if [ "$status" -ne 0 ]; then
    echo "zelvaro ended with exit status $status" >&2
    exit "$status"
fi

page="$out/sample/map.htm"
echo
echo "exit status  0"
echo "site file    $site"
echo "map page     $page"
for picture in "$out"/sample/*.png; do
    [ -e "$picture" ] && echo "map picture  $picture"
done
echo
echo "The map page opens in a web browser; the site file in the window with:"
echo "    $bin/zelvaro $site"
