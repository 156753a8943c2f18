#!/bin/bash
# The viewer on the SDL backend under Xvfb: its window appears with its
# title, and a termination signal ends it through its close path, so its
# position is kept.
# Usage: hof_sdl.sh BUILD_DIR
set -u

build=${1:?usage: hof_sdl.sh BUILD_DIR}
hof=$build/hof/zarvihof
probe=$build/tests/programs/x11_probe
title="Zarvi Hall Of Fame"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (scripts/bootstrap installs it)"
    exit 0
fi
for program in "$hof" "$probe"; do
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
if ldd "$hof" 2>/dev/null | grep -q libasan; then
    export SDL_RENDER_DRIVER=software
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ZARVI_REGISTRY="$tmp/registry" ZARVI_WINDIR="$tmp/windows"
mkdir -p "$tmp/data"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s/data"\n"Name"="Pat"\n"Initials"="PT"\n"HOF X"=dword:00000028\n"HOF Y"=dword:00000014\n' "$tmp" >"$ZARVI_REGISTRY"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
retry grep -q . "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
retry "$probe" ping || fail "Xvfb does not answer"

"$hof" >"$tmp/hof.out" 2>"$tmp/hof.err" &
hof_pid=$!
pids+=($hof_pid)
retry "$probe" find "$title" || fail "no window titled '$title'"
echo "ok: the viewer is on the X screen ($(head -n 1 "$tmp/last"))"

kill -TERM "$hof_pid"
for _ in $(seq 100); do kill -0 "$hof_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hof_pid" 2>/dev/null && fail "the viewer did not end on SIGTERM"
wait "$hof_pid"
status=$?
[ "$status" -eq 0 ] || fail "the viewer ended with status $status"
grep -q '"HOF X"=dword:00000028' "$ZARVI_REGISTRY" || fail "the window position was not kept: $(grep HOF "$ZARVI_REGISTRY")"
grep -q '"HOF Y"=dword:00000014' "$ZARVI_REGISTRY" || fail "the window position was not kept: $(grep HOF "$ZARVI_REGISTRY")"
grep -q '"Instant Replay"=dword:00000001' "$ZARVI_REGISTRY" || fail "the replay kind was not kept"
[ -z "$(ls "$tmp/data")" ] || fail "the viewer wrote into the data folder: $(ls "$tmp/data")"
echo "ok: SIGTERM ended the viewer through its close path"
