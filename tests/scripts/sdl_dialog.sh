#!/bin/bash
# A modal dialog on the SDL backend under Xvfb: it appears on the X screen
# with its title, and a click on its OK button ends it with IDOK.
# Usage: sdl_dialog.sh BUILD_DIR
set -u

build=${1:?usage: sdl_dialog.sh BUILD_DIR}
dialog=$build/tests/programs/sdl_dialog
probe=$build/tests/programs/x11_probe
title="Zarvi SDL dialog"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (scripts/bootstrap installs it)"
    exit 0
fi
for program in "$dialog" "$probe"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$tmp"/*.out "$tmp"/*.err; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
    done
    exit 1
}

retry() {
    local i
    for i in $(seq 100); do
        "$@" >"$tmp/last" 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

printf 'leak:libdbus\n' >"$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp:print_suppressions=0"
if ldd "$dialog" 2>/dev/null | grep -q libasan; then
    export SDL_RENDER_DRIVER=software
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
retry grep -q . "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
retry "$probe" ping || fail "Xvfb does not answer"

"$dialog" >"$tmp/dialog.out" 2>"$tmp/dialog.err" &
dialog_pid=$!
pids+=($dialog_pid)
retry "$probe" find "$title" || fail "no window titled '$title'"
window=$(head -n 1 "$tmp/last")
echo "ok: the dialog is on the X screen ($window)"
retry grep -q '^ok-button ' "$tmp/dialog.out" || fail "the dialog never painted"
read -r _ x y < <(grep '^ok-button ' "$tmp/dialog.out")

# The dialog's face colour reaches the X screen.
shows_face() { "$probe" pixel "$window" 3 3 && grep -qx 'f6f5f4' "$tmp/last"; }
retry shows_face || fail "the dialog's face is not on the screen: $(cat "$tmp/last")"
echo "ok: the dialog is drawn"

# Click until the dialog ends (the first click may come before it is mapped).
clicked_away() {
    window=$("$probe" find "$title") && "$probe" click "$window" "$x" "$y"
    sleep 0.2
    ! kill -0 "$dialog_pid" 2>/dev/null
}
retry clicked_away || fail "a click on OK did not end the dialog"
wait "$dialog_pid"
status=$?
[ "$status" -eq 0 ] || fail "the dialog ended with status $status"
grep -q '^ended 1$' "$tmp/dialog.out" || fail "the dialog did not end with IDOK"
echo "ok: a click on OK ended the dialog with IDOK"
