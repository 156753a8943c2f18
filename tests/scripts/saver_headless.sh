#!/bin/sh
# The saver's command line as scripts use it: a headless run with a
# screenshot, a bad argument, and the password mode.
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
fail() { echo "FAIL: $*"; exit 1; }

"$SAVER" --headless --turbo --seconds 3 --size 1024x768 --seed 5 --screenshot "$WORK/shot.png" >"$WORK/out" 2>&1 \
    || fail "headless run exited $?: $(cat "$WORK/out")"
[ -s "$WORK/shot.png" ] || fail "no screenshot"
head -c 8 "$WORK/shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "screenshot is not a PNG"
grep -q '"Zarvi Running"=dword:00000000' "$ZARVI_REGISTRY" || fail "Zarvi Running not cleared at the end"

"$SAVER" --no-such-option >"$WORK/out" 2>&1
[ $? -eq 2 ] || fail "a bad argument must exit 2"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "a bad argument must print one line"

"$SAVER" /a >/dev/null 2>&1 || fail "/a must exit 0"

# The settings dialogs, looked at headless: pictures, and no setting touched.
cp "$ZARVI_REGISTRY" "$WORK/registry.before"
"$SAVER" --headless /c --screenshot "$WORK/settings.png" --screenshot-trail "$WORK/trail.png" >"$WORK/out" 2>&1 \
    || fail "headless /c exited $?: $(cat "$WORK/out")"
for shot in settings trail; do
    head -c 8 "$WORK/$shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "no PNG of the $shot dialog"
done
cmp -s "$ZARVI_REGISTRY" "$WORK/registry.before" || fail "headless /c changed the settings"

# A data directory that does not exist stops the saver before it starts.
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s/missing"\n' "$WORK" >"$ZARVI_REGISTRY"
"$SAVER" --headless --turbo --seconds 1 >/dev/null 2>"$WORK/err"
[ $? -eq 1 ] || fail "a missing data directory must refuse to start"
grep -q "data directory" "$WORK/err" || fail "a missing data directory must be named"
grep -q "Zarvi Running" "$ZARVI_REGISTRY" && fail "Zarvi Running written although the saver never ran"
# A Windows directory that cannot be made is named in one line.
rm -f "$ZARVI_REGISTRY"
ZARVI_WINDIR=/proc/no-such-place "$SAVER" --headless --turbo --seconds 1 >/dev/null 2>"$WORK/err"
[ $? -eq 1 ] || fail "an unusable Windows directory must refuse to start"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "an unusable Windows directory must be reported in one line: $(cat "$WORK/err")"
grep -q "/proc/no-such-place" "$WORK/err" || fail "the Windows directory must be named"
echo "ok"
