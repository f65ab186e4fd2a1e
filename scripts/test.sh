#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${QV_BUILD_DIR:-$root/build/CI}"
QV_BUILD_DIR="$build" "$root/scripts/build.sh" CI
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Tests that need a display get a virtual one.
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
    Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=:97
fi
cd "$build"
ctest --output-on-failure -j "${QV_JOBS:-$(nproc)}" --timeout 300 "$@"
