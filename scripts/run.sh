#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game on the sample data: the program
# is copied into the generated data tree (its file root is its own folder) and run
# there (VQX.INI is read from the current folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${QV_BUILD_DIR:-$root/build/RelWithDebInfo}"
QV_BUILD_DIR="$build" "$root/scripts/build.sh" RelWithDebInfo Quorvane2 sample_data
source "$root/scripts/xvfb.sh"
start_virtual_display
cd "$build/data"
cp "$build/src/app/Quorvane2" ./Quorvane2
./Quorvane2 "$@"
