#!/usr/bin/env bash
# Crawl throughput against wget2: serves the PostgreSQL and Python
# documentation (Debian's postgresql-doc-15 and python3.11-doc) and two
# synthetic sites (1,500 and 15,000 pages) with nginx on loopback, crawls each
# with bench_crawl (release build) and with single-threaded wget2, and prints
# the best of three wall times of each and their ratio.
#   bench/crawl/compare-wget2.sh [--listings FOLDER] [--runs N] [--before BENCH_CRAWL]
# ETags are off: wget2 skips a page whose ETag it has seen already, and the
# synthetic pages share their contents, so with them it would fetch fewer
# pages than we do. The "wget2 GETs" column counts what one more wget2 run
# fetched, from the access log of a second server over the same folder.
# --listings writes bench_crawl's listing of every site into FOLDER.
# --before also times another bench_crawl (an earlier build, say) in the same
# run, so that both ratios meet the same load; with --listings its listings
# are written too and compared with the current ones.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
listings=""
runs=3
before=""
while [ $# -gt 0 ]; do
    case "$1" in
    --listings) listings=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --before) before=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--listings FOLDER] [--runs N] [--before BENCH_CRAWL]" >&2; exit 2 ;;
    esac
done

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages="nginx wget2 postgresql-doc-15 python3.11-doc"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

bin="$root/build/release/bin"
if [ ! -x "$bin/bench_crawl" ] || [ ! -x "$bin/bench_crawl_site" ]; then
    (cd "$root" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j 4 --target bench_crawl bench_crawl_site >/dev/null)
fi

work=$(mktemp -d)
nginx_pid=""
cleanup() {
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/bench_crawl_site" "$work/synthetic-1500" 1500 >/dev/null
"$bin/bench_crawl_site" "$work/synthetic-15000" 15000 >/dev/null

# name, folder, start page; one nginx server each, on consecutive ports.
sites=(
    "postgres /usr/share/doc/postgresql-doc-15/html index.html"
    "python /usr/share/doc/python3.11/html index.html"
    "synthetic-1500 $work/synthetic-1500 index.htm"
    "synthetic-15000 $work/synthetic-15000 index.htm"
)
base_port=${BENCH_PORT:-18460}
# The counting servers' ports lie this far above the timed ones.
count_offset=${#sites[@]}
{
    echo "daemon off; master_process off; worker_processes 1; pid $work/nginx.pid;"
    echo "error_log $work/error.log;"
    echo "events { worker_connections 64; }"
    echo "http {"
    echo "  include /etc/nginx/mime.types; access_log off; sendfile on; keepalive_requests 100000;"
    echo "  etag off;"
    echo "  client_body_temp_path $work/body; proxy_temp_path $work/proxy;"
    echo "  fastcgi_temp_path $work/fastcgi; uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;"
    port=$base_port
    for site in "${sites[@]}"; do
        set -- $site
        echo "  server { listen 127.0.0.1:$port; root $2; }"
        echo "  server { listen 127.0.0.1:$((port + count_offset)); root $2; access_log $work/$1.access; }"
        port=$((port + 1))
    done
    echo "}"
} >"$work/nginx.conf"
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$base_port") 2>/dev/null && break
    sleep 0.1
done

# Best wall time of the command over the runs, in seconds.
best_of() {
    local times="" start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times="$times $((end - start))"
    done
    echo "$times" | awk '{ m = $1; for (i = 2; i <= NF; ++i) if ($i < m) m = $i; printf "%.3f", m / 1e9 }'
}

wget2_crawl() { wget2 --spider -r -l 0 --no-parent --max-threads=1 -q -P "$work/wget2" "$1"; }

if [ -n "$before" ]; then
    printf '%-16s %7s %9s %9s %9s %7s %7s %10s %8s %10s\n' site pages before zelvaro wget2 \
        "before" ratio "ms/page" "peak MB" "wget2 GETs"
else
    printf '%-16s %7s %9s %9s %7s %10s %8s %10s\n' site pages zelvaro wget2 ratio "ms/page" \
        "peak MB" "wget2 GETs"
fi
port=$base_port
for site in "${sites[@]}"; do
    set -- $site
    url="http://127.0.0.1:$port/$3"
    listing_args=()
    [ -n "$listings" ] && mkdir -p "$listings" && listing_args=(--listing "$listings/$1.listing")
    report=$("$bin/bench_crawl" "$url" "${listing_args[@]}")
    pages=$(echo "$report" | awk '/^pages collected/ {print $3}')
    peak=$(echo "$report" | awk '/^peak resident MB/ {print $4}')
    ours=$(best_of "$bin/bench_crawl" "$url")
    theirs=$(best_of wget2_crawl "$url")
    wget2_crawl "http://127.0.0.1:$((port + count_offset))/$3" >/dev/null 2>&1 || true
    fetched=$(grep -c '"GET ' "$work/$1.access" || true)
    if [ -n "$before" ]; then
        if [ -n "$listings" ]; then
            "$before" "$url" --listing "$listings/$1.before.listing" >/dev/null
            cmp -s "$listings/$1.before.listing" "$listings/$1.listing" ||
                echo "$1: the listings differ" >&2
        fi
        earlier=$(best_of "$before" "$url")
        awk -v n="$1" -v p="$pages" -v b="$earlier" -v o="$ours" -v t="$theirs" -v m="$peak" \
            -v g="$fetched" \
            'BEGIN { printf "%-16s %7s %9s %9s %9s %7.2f %7.2f %10.3f %8s %10s\n",
                     n, p, b, o, t, b / t, o / t, 1000 * o / p, m, g }'
    else
        awk -v n="$1" -v p="$pages" -v o="$ours" -v t="$theirs" -v m="$peak" -v g="$fetched" \
            'BEGIN { printf "%-16s %7s %9s %9s %7.2f %10.3f %8s %10s\n",
                     n, p, o, t, o / t, 1000 * o / p, m, g }'
    fi
    port=$((port + 1))
done
