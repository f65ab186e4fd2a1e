# Sourced by the set-up scripts: starts a virtual X display (1920 x 1080) when none is
# set, waits until it accepts clients, and stops it when the script exits. The server
# picks a free display number itself and writes it once it is ready, so two runs side by
# side never take the same one.
start_virtual_display() {
    if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
        local ready number=""
        ready="$(mktemp)"
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
        xvfb_pid=$!
        trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
        local waited=0
        while ! grep -q . "$ready" 2>/dev/null && kill -0 "$xvfb_pid" 2>/dev/null && ((waited < 300)); do
            sleep 0.1
            waited=$((waited + 1))
        done
        number="$(head -1 "$ready" | tr -dc '0-9')"
        rm -f "$ready"
        if [[ -z "$number" ]]; then
            echo "xvfb.sh: the virtual display did not start" >&2
            return 1
        fi
        export DISPLAY=":$number"
    fi
    # With a display given, a window test skipped for want of one fails (CTest's test list).
    [[ -z "${DISPLAY:-}" ]] || export QV_TESTS_NEED_DISPLAY=1
}
