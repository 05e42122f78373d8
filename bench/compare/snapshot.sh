#!/usr/bin/env bash
# Writes what a build makes of fixed inputs, so that two builds can be held
# against each other byte for byte (diff -r OUT_A OUT_B):
#   listings/   bench_crawl --listing of the PostgreSQL and Python
#               documentation (postgresql-doc-15, python3.11-doc, when
#               installed) and of two synthetic sites;
#   tokens/     the HTML scanner's tokens with positions (html_tokens) of
#               fuzz/corpus/html and of the pages under tests/ and Samples/;
#   made/       the site files bench_map makes of the sample site and of a
#               synthetic site;
#   updated/    those site files after `zelvaro FILE /AUTOMAP`, with the map
#               folder the run writes beside each.
# Nothing is stripped, but two things are held still: the pages are local
# files (no download times) whose modification times are set to one fixed
# time, and the unattended runs take no page pictures (OffscreenThumbs 0):
# the browser engine's picture of one page differs from run to run when the
# machine is busy. logs/ keeps the runs' timings and messages, not for
# comparing.
#   bench/compare/snapshot.sh BUILD_DIR OUT_DIR
# BUILD_DIR is a release build with the targets zelvaro bench_map bench_crawl
# bench_crawl_site html_tokens. Sites are laid out under a fixed folder
# (their paths are inside the outputs), so runs on one machine take turns.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "$1")/bin
out=$(realpath -m "$2")
for program in zelvaro bench_map bench_crawl bench_crawl_site html_tokens; do
    [ -x "$bin/$program" ] || { echo "$bin/$program missing: cmake --build BUILD_DIR --target zelvaro bench_map bench_crawl bench_crawl_site html_tokens" >&2; exit 2; }
done

work=/tmp/zelvaro-snapshot
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work/home/tmp" "$work/home/config/Tessarin" "$work/home/data"
printf '%s\n' '[Software\Tessarin\Zelvaro 4.0]' '"OffscreenThumbs"=dword:00000000' \
    >"$work/home/config/Tessarin/Zelvaro.reg"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/listings" "$out/tokens" "$out/made" "$out/updated" "$out/logs"

# Every program under one home of its own, without a display.
isolated() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
        XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
        TMPDIR="$work/home/tmp" QTWEBENGINE_DISABLE_SANDBOX=1 "$@"
}

mkdir -p "$work/sites" "$work/files"
"$bin/bench_crawl_site" "$work/sites/synthetic-2000" 2000 10 >/dev/null
"$bin/bench_crawl_site" "$work/sites/synthetic-500" 500 60 >/dev/null
"$bin/bench_crawl_site" "$work/sites/synthetic-150" 150 8 >/dev/null
cp -r "$root/Samples/site" "$work/sites/sample"
find "$work/sites" -exec touch -h -d @1600000000 {} +

for entry in "postgres /usr/share/doc/postgresql-doc-15/html/index.html" \
             "python /usr/share/doc/python3.11/html/index.html" \
             "synthetic-2000 $work/sites/synthetic-2000" "synthetic-500 $work/sites/synthetic-500"; do
    set -- $entry
    if [ ! -e "$2" ]; then
        echo "$1: $2 missing (apt-get install postgresql-doc-15 python3.11-doc)" >&2
        continue
    fi
    isolated "$bin/bench_crawl" "$2" --listing "$out/listings/$1.listing" >"$out/logs/crawl-$1.txt" 2>&1
done

(cd "$root" && "$bin/html_tokens" fuzz/corpus/html >"$out/tokens/fuzz-html.tokens")
(cd "$root" && find tests Samples -type f -name '*.htm*' | LC_ALL=C sort |
    xargs "$bin/html_tokens" >"$out/tokens/fixtures.tokens")

for name in sample synthetic-150; do
    site=$work/files/$name.site
    isolated "$bin/bench_map" "$work/sites/$name" --out "$work/first-$name" --site "$site" \
        >"$out/logs/map-$name.txt" 2>&1
    cp "$site" "$out/made/"
    status=0
    isolated "$bin/zelvaro" "$site" /AUTOMAP >"$out/logs/update-$name.txt" 2>&1 || status=$?
    echo "exit status $status" >>"$out/logs/update-$name.txt"
    cp "$site" "$out/updated/"
    cp -r "$work/files/$name" "$out/updated/"
done
echo "written to $out"
