#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game on the sample data.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${QV_BUILD_DIR:-$root/build/RelWithDebInfo}"
QV_BUILD_DIR="$build" "$root/scripts/build.sh" RelWithDebInfo Quorvane2
source "$root/scripts/xvfb.sh"
start_virtual_display 98
cd "$build/src/app"
./Quorvane2 "$@"
