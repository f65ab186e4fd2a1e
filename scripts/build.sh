#!/usr/bin/env bash
# Configures and builds into $QV_BUILD_DIR (default build/<type>).
# Usage: scripts/build.sh [BuildType] [extra ninja targets...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/steps.sh"
type="${1:-RelWithDebInfo}"
shift || true
build="${QV_BUILD_DIR:-$root/build/$type}"
jobs="${QV_JOBS:-$(nproc)}"
# The compiler cache serves every clone of a commit: paths under the source root are
# hashed relative to it, the working folder is not hashed (the compile options map the
# root to one fixed name in the objects), and the cache holds the sanitizer, TSan and
# optimised builds together.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
# The test programs' precompiled headers: ccache takes their compilations only so.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# The configure messages are shown only when configuring fails (its errors always are).
configure() {
    local configured
    # QV_CMAKE_ARGS: more cache settings, separated by spaces (e.g. -DQV_SNDGEN=...).
    local extra=()
    read -r -a extra <<< "${QV_CMAKE_ARGS:-}"
    if ! configured="$(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}")"; then
        printf '%s\n' "$configured" >&2
        return 1
    fi
}
# Step names for scripts/ci-cost.sh's table; QV_STEP_PREFIX tells a second build apart.
qv_step "${QV_STEP_PREFIX:-}configure" configure
qv_step "${QV_STEP_PREFIX:-}build" cmake --build "$build" -j "$jobs" -- "$@"
