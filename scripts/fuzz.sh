#!/usr/bin/env bash
# Fuzzes one target, a comma-separated list of them, or all, for the given seconds each
# (default 60) with libFuzzer; only the targets named are built.
# Usage: scripts/fuzz.sh [target[,target...]] [seconds]
# Installs clang-14 and its fuzzer runtime when missing (not part of the normal build),
# builds the targets with -fsanitize=fuzzer,address,undefined in build/fuzz, writes the
# seed corpus, and fuzzes from it. New corpus inputs go to build/fuzz/fuzz/found/<target>;
# a crash input is left as build/fuzz/fuzz/crash-<target>-*: mend the fault and keep the
# input in fuzz/regressions/<target>/. The normal build replays it with its one program of
# every target: build/CI/fuzz/fuzz_replay_all <target> <input> (fuzz_<target> is this
# script's libFuzzer program).
# QV_FUZZ_JOBS (default 1) runs that many fuzzing processes per target.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-all}"
seconds="${2:-60}"
jobs="${QV_JOBS:-3}"
workers="${QV_FUZZ_JOBS:-1}"

"$root/scripts/install-deps.sh" clang-14 libclang-rt-14-dev

build="$root/build/fuzz"
# The GCC-only warning switches of the project are unknown to clang; the class-key macro
# declares ClassKey without "override" in classes that mark their other overrides.
flags="-Wno-unknown-warning-option -Wno-inconsistent-missing-override -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQV_FUZZ=ON -DQV_BUILD_BENCH=OFF >/dev/null
if [[ "$target" == all ]]; then
    cmake --build "$build" -j "$jobs" -- fuzz_all
else
    IFS=, read -r -a named <<< "$target"
    cmake --build "$build" -j "$jobs" -- "${named[@]/#/fuzz_}"
fi

# The seeds come from the normal build's seed program (the writers run the same there).
seeds_build="${QV_BUILD_DIR:-$root/build/CI}"
QV_BUILD_DIR="$seeds_build" "$root/scripts/build.sh" CI fuzz_seeds
corpus="$build/fuzz/corpus"
rm -rf "$corpus"
"$seeds_build/fuzz/fuzz_seeds" "$corpus"

if [[ "$target" == all ]]; then
    targets=()
    for source in "$root"/fuzz/targets/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
else
    IFS=, read -r -a targets <<< "$target"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for name in "${targets[@]}"; do
    found="$build/fuzz/found/$name"
    mkdir -p "$found" "$corpus/$name"
    inputs=("$found" "$corpus/$name")
    for extra in "$root/fuzz/seeds/$name" "$root/fuzz/regressions/$name"; do
        [[ -d "$extra" ]] && inputs+=("$extra")
    done
    echo "== $name: ${seconds}s"
    if ! (cd "$build/fuzz" && "./fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=8192 -print_final_stats=1 -artifact_prefix="crash-$name-" \
            -jobs="$workers" -workers="$workers" "${inputs[@]}"); then
        echo "== $name: FAULT (see build/fuzz/fuzz/crash-$name-*)"
        status=1
    fi
done
exit $status
