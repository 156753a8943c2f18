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

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_setup "$hof" "$probe"
export ZARVI_REGISTRY="$tmp/registry" ZARVI_WINDIR="$tmp/windows"
mkdir -p "$tmp/data"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s/data"\n"Name"="Pat"\n"Initials"="PT"\n"HOF X"=dword:00000028\n"HOF Y"=dword:00000014\n' "$tmp" >"$ZARVI_REGISTRY"

xvfb_start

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
