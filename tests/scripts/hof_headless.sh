#!/bin/sh
# The viewer's command line as scripts use it: a headless run with a picture
# of its window, an opened file, and a bad argument.
set -u
BUILD=$1
HOF="$BUILD/hof/zarvihof"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$WORK/data"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s/data"\n"Name"="Pat"\n"Initials"="PT"\n' "$WORK" >"$ZARVI_REGISTRY"

"$HOF" --headless --seconds 2 --seed 5 --screenshot "$WORK/shot.png" >"$WORK/out" 2>&1 \
    || fail "headless run exited $?: $(cat "$WORK/out")"
head -c 8 "$WORK/shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "screenshot is not a PNG"
grep -q '"HOF X"=dword:' "$ZARVI_REGISTRY" || fail "the window position was not kept"
grep -q '"Instant Replay"=dword:00000001' "$ZARVI_REGISTRY" || fail "the replay kind was not kept"

"$HOF" --headless --seconds 1 --all-time --screenshot "$WORK/all.png" >/dev/null 2>&1 || fail "--all-time failed"
"$HOF" --headless --seconds 1 --open "$WORK/nowhere/ZAWR9912.DAT" --screenshot "$WORK/old.png" >/dev/null 2>&1 \
    || fail "--open of a missing month failed"
[ -s "$WORK/old.png" ] || fail "no picture of an opened month"
ls "$WORK/data" | grep -q . && fail "the viewer wrote into the data folder: $(ls "$WORK/data")"

"$HOF" --no-such-option >"$WORK/out" 2>&1
[ $? -eq 2 ] || fail "a bad argument must exit 2"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "a bad argument must print one line"
"$HOF" --screenshot x.png >/dev/null 2>&1
[ $? -eq 2 ] || fail "--screenshot without --headless must be refused"
"$HOF" --version | grep -q "zarvihof 3.17" || fail "--version"
echo "ok"
