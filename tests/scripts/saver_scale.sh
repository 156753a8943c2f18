#!/bin/sh
# The display scale changes how the picture reaches the screen, never the
# flight: the same seed on a screen twice or three times as large, drawn at
# scale 2 or 3 (asked for, or chosen automatically), flies the same orbits
# and draws the same picture as at scale 1.
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Each run gets a fresh registry and data folder.
run() {
    name=$1
    shift
    mkdir -p "$WORK/$name"
    ZARVI_REGISTRY="$WORK/$name/registry" ZARVI_WINDIR="$WORK/$name/windows" \
        "$SAVER" --headless --turbo --seconds 20 --seed 11 --screenshot "$WORK/$name.png" "$@" \
        >"$WORK/$name.out" 2>&1 || fail "$name: exited $?: $(cat "$WORK/$name.out")"
}

run one --size 1024x768
run two --size 2048x1536 --scale 2
run auto --size 2048x1536
run three --size 3072x2304 --scale 3
grep -q . "$WORK/one.out" || fail "the run reported nothing"
for name in two auto three; do
    cmp -s "$WORK/one.out" "$WORK/$name.out" || fail "$name: another report: $(diff "$WORK/one.out" "$WORK/$name.out" | head -5)"
    cmp -s "$WORK/one.png" "$WORK/$name.png" || fail "$name: another picture"
done
# A stored "Display Scale" is used unless --scale says otherwise.
mkdir -p "$WORK/stored"
printf '[Software\\Zarvi\\Settings]\n"Display Scale"=dword:00000002\n' >"$WORK/stored/registry"
run stored --size 2048x1536
cmp -s "$WORK/one.png" "$WORK/stored.png" || fail "a stored scale of 2 was not used"

"$SAVER" --headless --scale 4 >"$WORK/bad" 2>&1
[ $? -eq 2 ] || fail "--scale 4 must be refused"
echo "ok: the flight and the picture do not depend on the display scale"
