#!/usr/bin/env bash
# Checks the layering, installs what is needed, checks the formatting, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then the tests of the threaded
# libraries (sound, engine sound, switch, online services, servers, database server) once
# more under ThreadSanitizer.
# Prints the compiler cache's hit rate for the run at the end.
# Usage: scripts/test.sh [--type BuildType] [ctest arguments...]
#   --type RelWithDebInfo runs the same steps on the optimised build (build/RelWithDebInfo).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/steps.sh"
type=CI
if [[ "${1:-}" == --type ]]; then
    [[ -n "${2:-}" ]] || { echo "test.sh: --type needs a build type" >&2; exit 2; }
    type="$2"
    shift 2
fi
# Include directions between the folders and system headers outside the platform
# layer, before anything is installed or built.
qv_step check-layers "$root/scripts/check-layers.sh" "$root"
qv_step install "$root/scripts/install-deps.sh"
# Every tracked source in the house style, before anything is built.
qv_step format "$root/scripts/format.sh" --check
stats="$(mktemp)"
"$root/scripts/ccache-stats.sh" snapshot "$stats"
finish() {
    [[ -z "${xvfb_pid:-}" ]] || kill "$xvfb_pid" 2>/dev/null || true
    "$root/scripts/ccache-stats.sh" since "$stats"
    rm -f "$stats"
}
trap finish EXIT
build="${QV_BUILD_DIR:-$root/build/$type}"
QV_BUILD_DIR="$build" "$root/scripts/build.sh" "$type"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Tests that need a display get a virtual one.
source "$root/scripts/xvfb.sh"
start_virtual_display
trap finish EXIT
qv_step ctest "$root/scripts/ctest-run.sh" "$build" "${QV_JOBS:-$(nproc)}" "$@"
# The libraries that run threads of their own, once more under ThreadSanitizer: the
# sound manager's service thread against the main thread and the mixer's render, the
# switch's links and pool, the online library's pump, socket and timer threads, the
# engine sound files' reader thread against the threads that queue and withdraw reads,
# and the campaign servers' relays and the database server's workers over the switch.
# Only these test programs (and the node programs they start) are built in the TSan tree;
# the engine sound tests write their files with the sndgen of the tree built above.
tsan="${QV_TSAN_BUILD_DIR:-$root/build/TSan}"
tsan_tests=(src/sound/sound_tests src/switch/switch_tests src/online/online_tests src/engine/sound/engine_sound_tests
    src/Meta/Servers/meta_servers_tests src/Meta/MetaDatabase/database_server_tests src/platform/peer/platform_peer_tests
    src/Meta/WON/meta_won_tests src/Meta/Servers/meta_security_tests
    src/Meta/Servers/meta_chat_tests src/Meta/Servers/meta_info_tests src/network/transport/net_transport_tests)
QV_STEP_PREFIX="TSan " QV_BUILD_DIR="$tsan" QV_CMAKE_ARGS="-DQV_SNDGEN=$build/tools/sndgen" \
    "$root/scripts/build.sh" TSan "${tsan_tests[@]##*/}" online_test_peer
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
for test in "${tsan_tests[@]}"; do
    qv_step "TSan run ${test##*/}" "$tsan/$test" --gtest_brief=1
done
