#!/usr/bin/env bash
# Writes the site files an unattended update (`zelvaro FILE /AUTOMAP`) makes
# of fixed site files, so that two builds of the update can be held against
# each other byte for byte (diff -r OUT_A OUT_B), and times each update:
#   made/      the site files updated: bench_map's of the PostgreSQL and
#              Python documentation (when installed), and of one page of N
#              links for each N given (default 5000 20000 100000);
#   updated/   each site file after the update, with its map folder;
#   times.txt  seconds of the first crawl (bench_map's) and of the update
#              (the whole run, start-up included), one line a site.
#   bench/compare/update-snapshot.sh BUILD_DIR OUT_DIR [--made DIR] [N ...]
# With --made DIR the site files are not made but taken from DIR/made (an
# earlier run's OUT_DIR), so that two builds update the very same files.
# The page of N links is crawled to depth 0: its links are kept but lead to
# no page, as a links page beyond a site's depth limit. Between the crawl
# and the update the page changes: every seventh link is gone and each
# eleventh one is new, so the update keeps, finds again, adds and removes.
# Sites live under a fixed folder (their paths are inside the site files),
# so runs on one machine take turns.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR OUT_DIR [--made DIR] [N ...]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
bin=$(realpath "$1")/bin
out=$(realpath -m "$2")
shift 2
made=
if [ "${1:-}" = --made ]; then
    [ $# -ge 2 ] || usage
    made=$(realpath "$2")/made
    shift 2
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(5000 20000 100000)
for program in zelvaro bench_map; do
    [ -x "$bin/$program" ] || { echo "$bin/$program missing" >&2; exit 2; }
done

work=/tmp/zelvaro-update-snapshot
exec 9>"$work.lock"
flock 9
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/made" "$out/updated" "$out/logs" "$work/sites" "$work/files"

# One home per depth: the crawl depth is an application setting.
home() {
    local home=$work/home-$1
    mkdir -p "$home/tmp" "$home/config/Tessarin" "$home/data"
    {
        echo '[Software\Tessarin\Zelvaro 4.0]'
        echo '"OffscreenThumbs"=dword:00000000'
        [ "$1" = deep ] || echo '"CrawlDepth"=dword:00000000'
    } >"$home/config/Tessarin/Zelvaro.reg"
    echo "$home"
}
isolated() {
    local home=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        TMPDIR="$home/tmp" QTWEBENGINE_DISABLE_SANDBOX=1 "$@"
}

links_page() { # FILE N STEP: links p0..pN-1 without each STEP-th, and STEP-th new ones
    python3 - "$@" <<'EOF'
import sys
path, n, change = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "changed"
with open(path, "w") as f:
    f.write("<html><head><title>Links</title></head><body>\n")
    for i in range(n):
        if change and i % 7 == 3:
            continue
        f.write(f'<a href="p{i}.htm">{i}</a>\n')
        if change and i % 11 == 5:
            f.write(f'<a href="new{i}.htm">new {i}</a>\n')
    f.write("</body></html>\n")
EOF
}

sites=()
for entry in "postgres /usr/share/doc/postgresql-doc-15/html/index.html deep" \
             "python /usr/share/doc/python3.11/html/index.html deep"; do
    set -- $entry
    if [ ! -e "$2" ]; then
        echo "$1: $2 missing (apt-get install postgresql-doc-15 python3.11-doc)" >&2
        continue
    fi
    sites+=("$1 $2 $3")
done
for n in "${sizes[@]}"; do
    mkdir -p "$work/sites/links-$n"
    links_page "$work/sites/links-$n/index.htm" "$n" first
    touch -d @1600000000 "$work/sites/links-$n/index.htm"
    sites+=("links-$n $work/sites/links-$n shallow")
done

echo "site crawl_s update_s exit" >"$out/times.txt"
for entry in "${sites[@]}"; do
    set -- $entry
    name=$1 start=$2 depth=$3
    h=$(home "$depth")
    site=$work/files/$name.site
    crawl=-
    if [ -n "$made" ]; then
        cp "$made/$name.site" "$site"
    else
        depthArgs=()
        [ "$depth" = deep ] || depthArgs=(--depth 0)
        isolated "$h" "$bin/bench_map" "$start" --out "$work/first-$name" --site "$site" \
            "${depthArgs[@]}" >"$out/logs/map-$name.txt" 2>&1
        crawl=$(awk '/^crawl seconds/ { print $3 }' "$out/logs/map-$name.txt")
    fi
    cp "$site" "$out/made/"
    case $name in links-*)
        links_page "$start/index.htm" "${name#links-}" changed
        touch -d @1600000100 "$start/index.htm" ;;
    esac
    status=0
    began=$(date +%s.%N)
    isolated "$h" "$bin/zelvaro" "$site" /AUTOMAP >"$out/logs/update-$name.txt" 2>&1 || status=$?
    ended=$(date +%s.%N)
    echo "$name $crawl $(echo "$ended - $began" | bc) $status" >>"$out/times.txt"
    cp "$site" "$out/updated/"
    cp -r "$work/files/$name" "$out/updated/"
done
cat "$out/times.txt"
echo "written to $out"
