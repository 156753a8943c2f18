#!/bin/bash
# CPU time of the saver shown under Xvfb, with Xvfb's own beside it: starts a
# fresh X server and data folder, lets the saver settle for 2 s, then reads
# both processes' CPU time over SECONDS seconds.
# Usage: saver_cpu.sh ZARVI32 MODE WIDTHxHEIGHT [SECONDS] [extra saver args]
# MODE is --window or /s. Prints: saver_cpu_percent xvfb_cpu_percent peak_kb
set -u
saver=${1:?usage: saver_cpu.sh ZARVI32 MODE WIDTHxHEIGHT [SECONDS]}
mode=${2:?mode}
size=${3:?size}
seconds=${4:-20}
shift 4 2>/dev/null || shift $#

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
pids+=($xvfb)
for _ in $(seq 100); do grep -q . "$tmp/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
mkdir -p "$tmp/home"
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config" SDL_AUDIODRIVER=dummy \
    "$saver" "$mode" "$@" >"$tmp/saver.out" 2>&1 &
saver_pid=$!
pids+=($saver_pid)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
sleep 2
kill -0 "$saver_pid" 2>/dev/null || { echo "the saver ended early:" >&2; cat "$tmp/saver.out" >&2; exit 1; }
s0=$(ticks "$saver_pid"); x0=$(ticks "$xvfb")
sleep "$seconds"
s1=$(ticks "$saver_pid"); x1=$(ticks "$xvfb")
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$saver_pid/status")
awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$seconds" -v peak="$peak" \
    'BEGIN { printf "%.1f %.1f %d\n", 100 * s / hz / t, 100 * x / hz / t, peak }'
