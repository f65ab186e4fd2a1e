# Sourced by the set-up scripts: starts a virtual X display (1920 x 1080, the first free
# number from $1 up) when none is set, waits until it accepts clients, and stops it when
# the script exits.
start_virtual_display() {
    if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
        local n="$1" ready
        while [[ -e "/tmp/.X${n}-lock" ]]; do n=$((n + 1)); done
        ready="$(mktemp)"
        # The server writes its number to descriptor 3 once it is ready.
        Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
        xvfb_pid=$!
        trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
        local waited=0
        while [[ ! -s "$ready" ]] && kill -0 "$xvfb_pid" 2>/dev/null && ((waited < 300)); do
            sleep 0.1
            waited=$((waited + 1))
        done
        rm -f "$ready"
        export DISPLAY=":$n"
    fi
}
