#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game on the sample data.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${QV_BUILD_DIR:-$root/build/RelWithDebInfo}"
QV_BUILD_DIR="$build" "$root/scripts/build.sh" RelWithDebInfo Quorvane2
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
    Xvfb :98 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=:98
fi
cd "$build/src/app"
./Quorvane2 "$@"
