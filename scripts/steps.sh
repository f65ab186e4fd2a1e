# Sourced by the set-up scripts: qv_step NAME COMMAND... runs the command and, when
# $QV_STEP_LOG names a file, appends "NAME wall-seconds cpu-seconds status" to it (the
# CPU time is user + system of the command and everything it waited for).
qv_step() {
    local name="$1"
    shift
    if [[ -z "${QV_STEP_LOG:-}" ]]; then
        "$@"
        return
    fi
    local start cpu0 cpu1 status=0
    start="$(date +%s.%N)"
    qv_children_cpu cpu0
    "$@" || status=$?
    qv_children_cpu cpu1
    awk -v n="$name" -v s="$start" -v e="$(date +%s.%N)" -v c0="$cpu0" -v c1="$cpu1" -v st="$status" \
        'BEGIN { printf "%s %.1f %.1f %d\n", n, e - s, c1 - c0, st }' >> "$QV_STEP_LOG"
    return "$status"
}

# Sets the variable named $1 to the user + system seconds of the children this shell
# has waited for ("times" runs in this shell, not in a command substitution's copy).
qv_children_cpu() {
    local file
    file="$(mktemp)"
    times > "$file"
    printf -v "$1" '%s' "$(awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
        print total }' "$file")"
    rm -f "$file"
}
