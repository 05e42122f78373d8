#!/bin/bash
# Page pictures per second: the program's off-screen renderer against the
# headless Chromium shell's screenshots of the same local pages, in one run.
# The shell is installed here for the comparison only; the program never
# depends on it.
#   bench/render/compare-chromium.sh [BUILD_FOLDER] [PAGES]
set -euo pipefail
build=${1:-build/release}
pages=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v chromium-headless-shell >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y -qq chromium-headless-shell >/dev/null
    else
        sudo apt-get install -y -qq chromium-headless-shell >/dev/null
    fi
fi

"$build/bin/bench_crawl_site" "$work/site" "$pages" >/dev/null
echo "== zelvaro (several views at once, 1024x768 reduced to 60x44)"
"$build/bin/bench_render" pictures "$work/site" "$pages"

echo "== chromium-headless-shell --screenshot (one process a page, 1024x768 PNG)"
mapfile -t files < <(find "$work/site" -name '*.htm' | sort | head -n "$pages")
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
start=$(date +%s.%N)
for f in "${files[@]}"; do
    (cd "$work" && chromium-headless-shell "${sandbox[@]}" --disable-gpu --hide-scrollbars \
        --window-size=1024,768 --screenshot="$work/shot.png" "file://$f" >/dev/null 2>&1)
done
end=$(date +%s.%N)
awk -v n="${#files[@]}" -v s="$start" -v e="$end" \
    'BEGIN { printf "pages            %d\nelapsed seconds  %.2f\npictures/second  %.2f\n", n, e - s, n / (e - s) }'
