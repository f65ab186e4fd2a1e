#!/usr/bin/env bash
# The compiler cache's counters, for the hit rate of one run.
# Usage: scripts/ccache-stats.sh snapshot FILE   saves the counters now
#        scripts/ccache-stats.sh since FILE      prints the hits and misses since then
set -euo pipefail
command -v ccache >/dev/null || { [[ "$1" == since ]] && echo "ccache: not installed"; exit 0; }
counters() { ccache --print-stats 2>/dev/null | awk '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
    $1 == "cache_miss" { misses += $2 }
    END { print hits + 0, misses + 0 }'; }
case "$1" in
    snapshot) counters > "$2" ;;
    since)
        read -r hits0 misses0 < "$2"
        read -r hits1 misses1 < <(counters)
        hits=$((hits1 - hits0)) misses=$((misses1 - misses0)) total=$((hits + misses))
        if ((total == 0)); then
            echo "ccache: no compilation in this run"
        else
            awk -v h="$hits" -v t="$total" 'BEGIN { printf "ccache: %d of %d compilations from the cache (%.1f %%)\n", h, t, 100 * h / t }'
        fi ;;
    *) echo "usage: $0 snapshot|since FILE" >&2; exit 2 ;;
esac
