#!/bin/sh
# Two savers of one user on one machine, as xscreensaver starts them on two
# monitors: the first plays the tournament, the second flies without it and
# never touches the last launch file, the quota or the record files, not
# even once the first has ended; the log says which is which.
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
A=""
cleanup() {
    [ -n "$A" ] && kill -CONT "$A" 2>/dev/null && kill -TERM "$A" 2>/dev/null && wait "$A" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
export ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
DATA="$WORK/data"
LOG="$ZARVI_WINDIR/ZarviLog.txt"
mkdir -p "$DATA" "$ZARVI_WINDIR"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s"\n"Name"="Pat"\n"Initials"="PT"\n' "$DATA" >"$ZARVI_REGISTRY"
fail() { echo "FAIL: $*"; [ -f "$LOG" ] && cat "$LOG"; exit 1; }
# What the tournament saver's files hold, and when they were last written:
# the data folder and the local last launch and personal best files.
snapshot() {
    (cd "$WORK" && find data windows -type f ! -name ZarviLog.txt ! -name '*.lock' -exec md5sum {} + | sort
     find data windows -type f ! -name ZarviLog.txt ! -name '*.lock' -exec stat -c '%n %s %y' {} + | sort)
}
wait_for_log() {
    for _ in $(seq 1 200); do
        grep -q "$1" "$LOG" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the log never said: $1"
}

"$SAVER" --headless --seconds 120 --seed 1 >"$WORK/a.out" 2>&1 &
A=$!
wait_for_log "Saver $A plays the tournament on this machine"
sleep 0.5  # let it finish starting up

# While the first is paused, a second one flies three orbits in no time.
kill -STOP "$A"
printf 'launch' >"$ZARVI_WINDIR/ZALAUNCH.DAT"  # it must neither resume nor delete this
snapshot >"$WORK/before"
"$SAVER" --headless --turbo --seconds 600 --orbits 3 --seed 2 >"$WORK/b.out" 2>&1 &
B=$!
wait "$B" || fail "the second saver exited $?: $(cat "$WORK/b.out")"
grep -q "flew 3 orbits" "$WORK/b.out" || fail "the second saver did not fly: $(cat "$WORK/b.out")"
grep -q "Saver $B flies without the tournament" "$LOG" || fail "the log does not name the second saver"
snapshot >"$WORK/after"
cmp -s "$WORK/before" "$WORK/after" || fail "the second saver touched the files: $(diff "$WORK/before" "$WORK/after")"
kill -CONT "$A"

# A sibling running when the tournament saver ends does not take over.
"$SAVER" --headless --seconds 2 --seed 3 >"$WORK/c.out" 2>&1 &
C=$!
wait_for_log "Saver $C flies without the tournament"
kill -TERM "$A"
wait "$A" || fail "the tournament saver did not end cleanly: $(cat "$WORK/a.out")"
A=""
snapshot >"$WORK/before"
wait "$C" || fail "the sibling exited $?: $(cat "$WORK/c.out")"
snapshot >"$WORK/after"
cmp -s "$WORK/before" "$WORK/after" || fail "the sibling took over: $(diff "$WORK/before" "$WORK/after")"

# With nobody else running, the next saver plays again.
"$SAVER" --headless --turbo --seconds 600 --orbits 1 --seed 4 >"$WORK/d.out" 2>&1 &
D=$!
wait "$D" || fail "the last saver exited $?"
grep -q "Saver $D plays the tournament" "$LOG" || fail "the seat was not free after both ended"
echo "ok"
