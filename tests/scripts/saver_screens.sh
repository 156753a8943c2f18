#!/bin/sh
# Headless screenshots of fixed seeds and virtual times, pinned: the saver
# must draw exactly these pictures (fuzzy paths on a narrow screen, tube
# paths and a new constellation at every orbit on a wide one, with a
# shrink-and-grow change-over among them).
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
fail() { echo "FAIL: $*"; exit 1; }

# shot SEED SIZE STYLE-VALUE EXPECTED-MD5
shot() {
    rm -f "$ZARVI_REGISTRY"
    printf '[Software\\Zarvi\\Settings]\n"Tournament Mode"=dword:00000000\n%s\n"Orbits Per Constellation"=dword:00000001\n' \
        "$3" >"$ZARVI_REGISTRY"
    "$SAVER" --headless --turbo --seed "$1" --seconds 1.5 --size "$2" --screenshot "$WORK/shot.png" >"$WORK/out" 2>&1 \
        || fail "seed $1 exited $?: $(cat "$WORK/out")"
    sum=$(md5sum <"$WORK/shot.png" | cut -d' ' -f1)
    [ "$sum" = "$4" ] || fail "seed $1 at $2 drew another picture ($sum)"
}

shot 3 800x600 '"Fuzzy Orbits"=dword:00000001' 56acdf59e6a1923df39918d960b7289b
shot 9 1024x768 '"Tube Orbits"=dword:00000001' d33a54279eeaaccb02908e33f577f503
echo "ok"
