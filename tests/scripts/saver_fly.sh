#!/bin/sh
# "zarvi32 --fly" and "--orbits" as scripts use them: the JSON line of a
# flight and its exit status, one-line errors, and a headless run that ends
# after a number of orbits and says what it flew.
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
fail() { echo "FAIL: $*"; exit 1; }

# 594 zero bytes: twenty weightless stars at (0, 0) and a comet at rest
# among them, which hits star 0, its launch star, at once.
head -c 594 /dev/zero >"$WORK/zero.dat"
out=$("$SAVER" --fly "$WORK/zero.dat") || fail "--fly exited $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "--fly must print one line: $out"
expected='{"end":0,"pixels":0,"path_length":0,"flight_time":0,"lonely_sum":0,"near_passes":-1,"min_x":0,"max_x":0,"min_y":0,"max_y":0,"no_cross":1,"visible":1,"home":1,"natural":1,"peak_loopiness":0,"offers":[[4,0],[3,0],[24,0],[2,0],[1,0],[0,0],[18,0]]}'
[ "$out" = "$expected" ] || fail "unexpected flight: $out"

head -c 593 /dev/zero >"$WORK/short.dat"
"$SAVER" --fly "$WORK/short.dat" >"$WORK/out" 2>&1
[ $? -eq 2 ] || fail "a short launch file must exit 2"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "a short launch file must print one line"
"$SAVER" --fly "$WORK/zero.dat" --accuracy 0 >"$WORK/out" 2>&1
[ $? -eq 2 ] || fail "a bad --accuracy must exit 2"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "a bad --accuracy must print one line"
"$SAVER" --help | grep -q -- "--fly LAUNCHFILE" || fail "--help does not show --fly"

"$SAVER" --headless --turbo --seconds 600 --orbits 3 --seed 7 >"$WORK/out" 2>&1 || fail "--orbits run exited $?"
flown=$(sed -n 's/^zarvi32: flew \([0-9]*\) orbits.*/\1/p' "$WORK/out")
[ -n "$flown" ] && [ "$flown" -ge 3 ] && [ "$flown" -le 6 ] || fail "--orbits 3 flew '$flown': $(cat "$WORK/out")"
grep -q "virtual seconds" "$WORK/out" || fail "no report of the run"
# An orbit still in flight at the end (not a record pause) is left to resume.
if grep -q "saver flying" "$WORK/out"; then
    [ -f "$WORK/windows/ZALAUNCH.DAT" ] || fail "the orbit in flight at the end left no last launch file"
fi
echo "ok"
