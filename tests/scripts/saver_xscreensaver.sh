#!/bin/sh
# "zarvi32 --install-xscreensaver": one entry in ~/.xscreensaver's programs
# list however often it runs, every other line kept byte for byte, the file
# made when xscreensaver never wrote one; "--uninstall-xscreensaver" undoes it.
set -u
BUILD=$1
SAVER="$BUILD/saver/zarvi32"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" ZARVI_REGISTRY="$WORK/registry" ZARVI_WINDIR="$WORK/windows"
mkdir -p "$HOME"
FILE="$HOME/.xscreensaver"
fail() { echo "FAIL: $*"; exit 1; }
entries() { grep -c 'zarvi32 --root' "$FILE"; }

# No file yet.
"$SAVER" --install-xscreensaver >"$WORK/out" 2>&1 || fail "install exited $?: $(cat "$WORK/out")"
grep -q "created $FILE" "$WORK/out" || fail "install did not say it created the file: $(cat "$WORK/out")"
[ "$(entries)" -eq 1 ] || fail "no entry in the new file"
grep -q '^programs:' "$FILE" || fail "the new file has no programs list"

# A file as xscreensaver writes it.
cat >"$FILE" <<'XS'
# XScreenSaver Preferences File
timeout:	0:10:00
mode:		one
selected:	1

programs:							      \
	"SDL Hack (prototype)" 	sdlhack --root --speed 7 --sound	      \
				  --no-trails				    \n\
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\

pointerHysteresis:	10
XS
cp "$FILE" "$WORK/original"
"$SAVER" --install-xscreensaver >"$WORK/out" 2>&1 || fail "install exited $?"
grep -q "added Zarvi" "$WORK/out" || fail "install did not say what it did: $(cat "$WORK/out")"
"$SAVER" --install-xscreensaver >"$WORK/out" 2>&1 || fail "a second install exited $?"
grep -q "already" "$WORK/out" || fail "a second install did not say it changed nothing: $(cat "$WORK/out")"
[ "$(entries)" -eq 1 ] || fail "two installs left $(entries) entries"
# Every other line as it was, and the new one last in the list (the selected
# index still names the same saver).
grep -v 'zarvi32 --root' "$FILE" >"$WORK/others"
cmp -s "$WORK/others" "$WORK/original" || fail "other lines changed: $(diff "$WORK/original" "$WORK/others")"
[ "$(grep -n 'zarvi32 --root' "$FILE" | cut -d: -f1)" -eq 11 ] || fail "the entry is not at the end of the list"

"$SAVER" --uninstall-xscreensaver >"$WORK/out" 2>&1 || fail "uninstall exited $?"
grep -q "removed Zarvi" "$WORK/out" || fail "uninstall did not say what it did"
cmp -s "$FILE" "$WORK/original" || fail "uninstall did not restore the file: $(diff "$WORK/original" "$FILE")"
"$SAVER" --uninstall-xscreensaver >"$WORK/out" 2>&1 || fail "a second uninstall exited $?"
grep -q "not in the programs list" "$WORK/out" || fail "a second uninstall did not say it changed nothing"

# A file that cannot be written is reported, with a failing status.
chmod 0555 "$HOME"
if [ "$(id -u)" -ne 0 ]; then
    "$SAVER" --install-xscreensaver >"$WORK/out" 2>&1 && fail "install into a read-only home must fail"
    [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "a failed install must say why in one line"
fi
chmod 0755 "$HOME"
HOME= "$SAVER" --install-xscreensaver >"$WORK/out" 2>&1 && fail "install without HOME must fail"
grep -q "HOME" "$WORK/out" || fail "install without HOME must say why"
echo "ok"
