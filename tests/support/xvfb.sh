# Shared by the script tests that run our programs on the SDL backend under
# Xvfb. Source it, then:
#   xvfb_setup PROGRAM...   skip without Xvfb, fail when a program is not
#                           built; makes $tmp, $pids, cleanup, fail, retry
#   xvfb_start [WxHxD]      starts a private X server and exports DISPLAY
# $probe must name the x11_probe program before xvfb_start.

# Runs a command until it succeeds, for up to about 10 seconds; its last
# output is left in $tmp/last.
retry() {
    local i
    for i in $(seq 100); do
        "$@" >"$tmp/last" 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

fail() {
    echo "FAIL: $* (DISPLAY=${DISPLAY:-})"
    for log in "$tmp"/*.out "$tmp"/*.err; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
    done
    exit 1
}

# Whatever is still running gets SIGTERM, and SIGKILL if it ignores that.
# A script may define xvfb_before_cleanup to close what it holds first.
cleanup() {
    declare -F xvfb_before_cleanup >/dev/null && xvfb_before_cleanup
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$tmp"
}

xvfb_setup() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed (scripts/bootstrap installs it)"
        exit 0
    fi
    local program
    for program in "$@"; do
        [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
    done
    tmp=$(mktemp -d)
    pids=()
    trap cleanup EXIT
    # SDL's D-Bus connection leaks inside libdbus; that is not ours.
    printf 'leak:libdbus\n' >"$tmp/lsan.supp"
    export LSAN_OPTIONS="suppressions=$tmp/lsan.supp:print_suppressions=0"
    # Mesa's GL driver leaks too, but SDL unloads it before LeakSanitizer
    # looks, so its leaks cannot be told from ours: sanitized builds draw in
    # software.
    if ldd "$1" 2>/dev/null | grep -q libasan; then
        export SDL_RENDER_DRIVER=software
    fi
    unset XSCREENSAVER_WINDOW WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# -noreset: by default the server resets whenever its last client leaves
# (each probe does), and a program that connects during a reset is turned
# away.
xvfb_start() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset \
        3>"$tmp/display" 2>"$tmp/xvfb.err" &
    xvfb=$!
    pids+=($xvfb)
    retry grep -q . "$tmp/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$tmp/display")"
    retry "$probe" ping || fail "Xvfb does not answer"
}
