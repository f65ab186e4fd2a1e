#!/usr/bin/env bash
# Runs the tests of a build folder: ctest-run.sh BUILD JOBS [ctest arguments...].
# The leak checker of the sanitizer builds stops every thread through a tracer of its own
# at exit; that tracer now and then dies on a process whose GL driver threads are still
# up ("LeakSanitizer has encountered a fatal error"), in the test program itself or in
# a program it started, whose exit status the tracer's death then spoils. When every
# failed test shows that death, and only then, the failed tests run again, up to three
# times (a fault of the test itself fails again); any other failure fails the run at once.
set -uo pipefail
build="$1"
jobs="$2"
shift 2
cd "$build" || exit 2
ctest --output-on-failure -j "$jobs" --timeout 300 "$@" && exit 0
status=$?
log=Testing/Temporary/LastTest.log
[[ -f "$log" ]] || exit "$status"
# One line per failed test: "tracer NAME" when its output holds the tracer's death,
# "other NAME" otherwise. Up to three reruns, each only while every failed test shows it
# (on a loaded machine the tracer died twice in a row on one test).
only_tracer_deaths() {
    local verdicts failed
    verdicts="$(awk '
        /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; tracer = 0; next }
        /LeakSanitizer has encountered a fatal error/ { tracer = 1 }
        /^Test (Failed|Passed)/ {
            if ($0 !~ /Passed/) print (tracer ? "tracer " : "other ") name
        }' "$log")"
    failed="$(grep -c . Testing/Temporary/LastTestsFailed.log 2>/dev/null || echo 0)"
    [[ -n "$verdicts" ]] && ! grep -q '^other ' <<< "$verdicts" && [[ "$(grep -c . <<< "$verdicts")" == "$failed" ]] ||
        return 1
    echo "ctest-run.sh: only the leak checker's tracer died; once more:" $(sed 's/^tracer //' <<< "$verdicts")
}
for attempt in 1 2 3; do
    only_tracer_deaths || exit "$status"
    ctest --output-on-failure --timeout 300 --rerun-failed && exit 0
    status=$?
done
exit "$status"
