#!/usr/bin/env bash
# Sets up, builds the release preset and crawls the bundled sample site
# (Samples/site) without a window, printing one line per page found.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake --preset release >/dev/null
cmake --build --preset release --target bench_crawl
listing=build/release/sample-site.tsv
build/release/bin/bench_crawl "${1:-Samples/site}" --listing "$listing"
printf '\nURL\tstatus\ttitle\tdepth\tin-links\tout-links\n'
cat "$listing"
