#!/usr/bin/env bash
# Checking time per page: crawls the PostgreSQL and Python documentation
# (Debian's postgresql-doc-15 and python3.11-doc) from their folders with
# bench_crawl (release build) and with bench_crawl_check, which checks every
# page against the shipped rule set, and prints the crawl time per page of
# both, the checking time per page and the issues found.
#   bench/crawl/check-docs.sh [--issues FOLDER] [--before BENCH_CRAWL_CHECK]
# --issues keeps each checked crawl's issue list in FOLDER.
# --before also runs another bench_crawl_check (an earlier build, say) in
# the same run and compares its issue lists with the current ones.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$root/build/release/bin/bench_crawl
checked=$root/build/release/bin/bench_crawl_check
issues=""
before=""
while [ $# -gt 0 ]; do
    case "$1" in
    --issues) issues=$(realpath "$2"); shift 2 ;;
    --before) before=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--issues FOLDER] [--before BENCH_CRAWL_CHECK]" >&2; exit 2 ;;
    esac
done
[ -x "$bench" ] && [ -x "$checked" ] || { echo "build first: cmake --build --preset release --target bench_crawl bench_crawl_check rule_update_file" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$issues" ] && mkdir -p "$issues"

value() { awk -v key="$1" 'index($0, key) == 1 { print $NF }' "$2"; }

ms() { echo "$(value "$1" "$2") * 1000" | bc -l; }
echo "per page, ms: wall time (processor time)"
printf '%-9s %6s %18s %18s %18s %7s\n' site pages "crawl" "checked crawl" "checking" issues
for entry in "postgres /usr/share/doc/postgresql-doc-15/html/index.html" \
             "python /usr/share/doc/python3.11/html/index.html"; do
    set -- $entry
    name=$1 start=$2
    [ -f "$start" ] || { echo "$name: $start missing (apt-get install postgresql-doc-15 python3.11-doc)" >&2; continue; }
    "$bench" "$start" >"$work/$name.plain"
    "$checked" "$start" --issues "$work/$name.issues" >"$work/$name.check"
    printf '%-9s %6s %8.2f (%7.2f) %8.2f (%7.2f) %8.2f (%7.2f) %7s\n' "$name" \
        "$(value "pages collected" "$work/$name.check")" \
        "$(ms "seconds per page" "$work/$name.plain")" "$(ms "processor s/page" "$work/$name.plain")" \
        "$(ms "seconds per page" "$work/$name.check")" "$(ms "processor s/page" "$work/$name.check")" \
        "$(value "check ms / page" "$work/$name.check")" \
        "$(value "check processor ms / page" "$work/$name.check")" \
        "$(value "issues " "$work/$name.check")"
    [ -n "$issues" ] && cp "$work/$name.issues" "$issues/$name.issues"
    if [ -n "$before" ]; then
        "$before" "$start" --issues "$work/$name.before" >"$work/$name.before.out"
        if cmp -s <(sort "$work/$name.before") <(sort "$work/$name.issues"); then
            echo "$name: same issues as $before ($(wc -l <"$work/$name.issues") lines); its checking ms/page $(value "check ms / page" "$work/$name.before.out") ($(value "check processor ms / page" "$work/$name.before.out"))"
        else
            echo "$name: issues differ from $before:"
            diff <(sort "$work/$name.before") <(sort "$work/$name.issues") | head -20 || true
        fi
    fi
done
