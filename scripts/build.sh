#!/usr/bin/env bash
# Configures and builds into $QV_BUILD_DIR (default build/<type>).
# Usage: scripts/build.sh [BuildType] [extra ninja targets...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
build="${QV_BUILD_DIR:-$root/build/$type}"
jobs="${QV_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build" -j "$jobs" -- "$@"
