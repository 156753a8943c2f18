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

# 594 zero bytes hold no constellation (weightless stars at (0, 0)): not a
# launch file at all, refused like a short one, as is /dev/zero.
head -c 594 /dev/zero >"$WORK/zero.dat"
for file in "$WORK/zero.dat" /dev/zero; do
    "$SAVER" --fly "$file" >"$WORK/out" 2>&1
    [ $? -eq 2 ] || fail "--fly $file must exit 2"
    [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--fly $file must print one line"
done
grep -q "not a launch file" "$WORK/out" || grep -q "cannot be opened" "$WORK/out" || fail "no reason given: $(cat "$WORK/out")"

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
