#!/bin/bash
# SIGTERM (how a screen-saver daemon ends its saver) ends zarvi32 promptly
# while it plays a constellation change-over that would last for hours:
# headless (frames as fast as they come) and in a window under Xvfb (frames
# paced to the display). The first orbit of the seed ends within a fraction
# of a second; then the change-over begins.
# Usage: saver_prompt_end.sh BUILD_DIR
set -u

build=${1:?usage: saver_prompt_end.sh BUILD_DIR}
saver=$build/saver/zarvi32
probe=$build/tests/programs/x11_probe

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_setup "$saver" "$probe"
export ZARVI_REGISTRY="$tmp/registry" ZARVI_WINDIR="$tmp/windows"
mkdir -p "$tmp/windows"
# 10,000,000 frames per change-over, a new constellation after every orbit.
printf '[Software\\Zarvi\\Settings]\n"Tournament Mode"=dword:00000000\n"Orbits Per Constellation"=dword:00000001\n"Animation Speed"=dword:00989680\n"Sound"=dword:00000000\n' \
    >"$ZARVI_REGISTRY"

# Sends SIGTERM to a running saver and expects it gone, cleanly, within a
# second (it would play on for hours if the change-over ignored the end).
expect_prompt_end() {
    local pid=$1 what=$2 status
    kill -0 "$pid" 2>/dev/null || fail "$what: ended before SIGTERM"
    kill -TERM "$pid"
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && fail "$what: still running a second after SIGTERM"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status"
    echo "ok: $what"
}

# ---- headless, on the real-time virtual clock -------------------------------
"$saver" --headless --seed 3 --seconds 600 >"$tmp/headless.out" 2>"$tmp/headless.err" &
headless=$!
pids+=($headless)
sleep 1.5
expect_prompt_end "$headless" "headless: SIGTERM ends a long change-over"
grep -q "ran .* virtual seconds" "$tmp/headless.out" || fail "headless: no report"

# ---- a window of its own under Xvfb ----------------------------------------
xvfb_start
export SDL_AUDIODRIVER=dummy

"$saver" --window --seed 3 >"$tmp/window.out" 2>"$tmp/window.err" &
window=$!
pids+=($window)
retry "$probe" find Zarvi || fail "window: no window titled Zarvi"
sleep 1.5
expect_prompt_end "$window" "window: SIGTERM ends a long change-over paced to the display"
echo "ok"
