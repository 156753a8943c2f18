#!/bin/bash
# A menu bar on the SDL backend under Xvfb: a click on the bar item opens its
# popup as a window of its own on the X screen, and a click on an item of
# the popup sends its command to the window.
# Usage: sdl_menu.sh BUILD_DIR
set -u

build=${1:?usage: sdl_menu.sh BUILD_DIR}
program=$build/tests/programs/sdl_menu
probe=$build/tests/programs/x11_probe
title="Zarvi SDL menu"
popup_title="Zarvi SDL menu menu"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (scripts/bootstrap installs it)"
    exit 0
fi
for p in "$program" "$probe"; do
    [ -x "$p" ] || { echo "FAIL: $p is not built"; exit 1; }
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
if ldd "$program" 2>/dev/null | grep -q libasan; then
    export SDL_RENDER_DRIVER=software
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
retry grep -q . "$tmp/display" || fail "Xvfb did not start"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
retry grep -q . "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
retry "$probe" ping || fail "Xvfb does not answer"

"$program" >"$tmp/menu.out" 2>"$tmp/menu.err" &
menu_pid=$!
pids+=($menu_pid)
retry "$probe" find "$title" || fail "no window titled '$title'"
echo "ok: the window is on the X screen"
retry grep -q '^bar-item ' "$tmp/menu.out" || fail "the bar never painted"
read -r _ bx by < <(grep '^bar-item ' "$tmp/menu.out")

# Click the bar item until the popup shows (the first click may come early).
popup_opened() {
    window=$("$probe" find "$title") && "$probe" click "$window" "$bx" "$by"
    sleep 0.2
    "$probe" find "$popup_title" >/dev/null
}
retry popup_opened || fail "a click on the bar item did not open its popup"
echo "ok: the popup is a window of its own"
retry grep -q '^popup-item ' "$tmp/menu.out" || fail "the popup never told where its item is"
read -r _ px py < <(grep '^popup-item ' "$tmp/menu.out" | tail -n 1)

chosen() {
    popup=$("$probe" find "$popup_title") && "$probe" click "$popup" "$px" "$py"
    sleep 0.2
    ! kill -0 "$menu_pid" 2>/dev/null
}
retry chosen || fail "a click on the popup's item chose nothing"
wait "$menu_pid"
status=$?
grep -q '^command 101$' "$tmp/menu.out" || fail "the window did not get the Exit command"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: a click on Exit sent its command"
