#!/usr/bin/env bash
# What one CI run costs on the smallest machine: clones the current commit into a
# temporary folder, runs .ci/run there on two processors (taskset, QV_JOBS=2) with a
# compiler cache of its own that starts empty, and prints the wall and CPU time of
# each step and the size of the clone's build trees; then removes that clone, clones
# again and runs once more on the filled cache (the warm figure), so that two clones
# never stand side by side on the disk. Nothing in the work tree changes.
# Usage: scripts/ci-cost.sh [--cache DIR]   (DIR: a compiler cache to use as it is,
#        for two warm runs, e.g. ~/.cache/ccache after scripts/test.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache=""
if [[ "${1:-}" == --cache ]]; then
    cache="${2:?--cache needs a folder}"
fi
commit="$(git -C "$root" rev-parse HEAD)"
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-ci-cost.XXXXXX")"
trap 'rm -rf "$work"' EXIT
[[ -n "$cache" ]] || cache="$work/ccache"
# The first two processors this script may run on ("0-3,6" lists ranges).
processors="$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (i = $1; i <= ($2 == "" ? $1 : $2); i++) print i }' | head -2 | paste -sd, -)"

run_once() {
    local name="$1" clone="$work/$1" log="$work/$1.steps"
    git clone -q --no-hardlinks "$root" "$clone"
    git -C "$clone" checkout -q "$commit"
    # The copy of shared/ that CI lays beside the clone.
    [[ -d "$root/../shared" ]] && ln -s "$(cd "$root/../shared" && pwd)" "$work/shared"
    local start status=0
    start="$(date +%s.%N)"
    # The build folders are the clone's own, whatever the caller's environment names.
    (cd "$clone" && env -u DISPLAY -u QV_BUILD_DIR -u QV_TSAN_BUILD_DIR CI=true CCACHE_DIR="$cache" QV_JOBS=2 QV_STEP_LOG="$log" \
        taskset -c "$processors" bash .ci/run </dev/null >"$work/$name.out" 2>&1) || status=$?
    local total
    total="$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')"
    rm -f "$work/shared"
    echo "== $name run (processors $processors): .ci/run exit status $status, $total s in all"
    printf '%-16s %10s %10s %7s\n' step wall/min cpu/min status
    [[ ! -f "$log" ]] || awk '{ name = $1; for (i = 2; i <= NF - 3; i++) name = name " " $i
           printf "%-16s %10.1f %10.1f %7d\n", name, $(NF-2) / 60, $(NF-1) / 60, $NF }' "$log"
    grep '^ccache:' "$work/$name.out" || true
    grep -E '^[0-9]+% tests passed' "$work/$name.out" || true
    local tree
    for tree in "$clone"/build/*/; do
        if [[ -d "$tree" ]]; then
            du -sh "$tree" | sed "s|$clone/||; s|^|build tree: |"
        fi
    done
    if ((status != 0)); then
        echo "-- last lines of the $name run:"
        tail -20 "$work/$name.out"
    fi
    # Gone before the next run starts: one clone's trees alone fill much of a disk.
    rm -rf "$clone"
}

echo "commit $commit"
run_once cold
run_once warm
