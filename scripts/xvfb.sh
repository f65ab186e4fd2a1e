# Sourced by the set-up scripts: starts a virtual X display (the first free number
# from $1 up) when none is set, and stops it when the script exits.
start_virtual_display() {
    if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
        local n="$1"
        while [[ -e "/tmp/.X${n}-lock" ]]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
        export DISPLAY=":$n"
    fi
}
