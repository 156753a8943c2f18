#!/bin/sh
# The quota tool's dialog without a display: its start-up messages in order
# on stdout, and a PNG of the dialog with a dozen users, one extended.
set -u
build=${1:?usage: roster_dialog.sh BUILD_DIR}
tool="$build/roster/rosterkeeper"
dir=$(mktemp -d /tmp/roster-dialog-XXXXXX)
trap 'rm -rf "$dir"' EXIT
export ZARVI_REGISTRY="$dir/registry" ZARVI_WINDIR="$dir/windows"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

byte() { printf "\\$(printf %o "$1")"; }
word() {
    v=$(($1 & 0xFFFFFFFF))
    for shift in 0 8 16 24; do byte $(((v >> shift) & 255)); done
}
user() {  # NAME QUOTA_WORD: a user record with key 90
    name=$1 i=0
    byte 90
    while [ "$i" -lt 20 ]; do
        if [ "$i" -lt "${#name}" ]; then
            c=$(printf %d "'$(printf %s "$name" | cut -c$((i + 1)))")
            [ "$c" -eq 90 ] || c=$((c ^ 90))
            byte "$c"
        else
            byte 0
        fi
        i=$((i + 1))
    done
    word "$2"
    word 0
}

"$tool" --headless --screenshot "$dir/none.png" >"$dir/out" 2>"$dir/err" || fail "no settings: exit $?"
printf "Couldn't open the Zarvi Settings key in the registry!\nCan't open data file!\n" | cmp -s - "$dir/out" \
    || { fail "start-up messages:"; cat "$dir/out" >&2; }

mkdir -p "$dir/data"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s"\n' "$dir/data" >"$ZARVI_REGISTRY"
{
    head -c 38950 /dev/zero
    user "Pat Doe" 2200
    user "Lee Chan" 14399
    user "Kim Berg" 1000032199
    user "Ann Ito" 0
    user "Bo Lund" 62199
    user "Zed Marsh" 40199
    user "Mia Roth" 52199
    user "Lou Petit" 8199
    user "Sam Okoro" 25199
    user "Eve Novak" 30000
    user "Raj Iyer" 59999
    user "Tom Weiss" 2999
} >"$dir/data/ZAWR$(date +%y%m).DAT"
"$tool" --headless --screenshot "$dir/dialog.png" >"$dir/out" 2>"$dir/err" || fail "dozen users: exit $?"
[ -s "$dir/out" ] && { fail "unexpected messages:"; cat "$dir/out" >&2; }
[ "$(head -c 8 "$dir/dialog.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG written"
[ -n "${ROSTER_DIALOG_PNG:-}" ] && cp "$dir/dialog.png" "$ROSTER_DIALOG_PNG"

"$tool" --screenshot "$dir/x.png" 2>/dev/null
[ $? -eq 2 ] || fail "--screenshot without --headless"
"$tool" --headless --list 2>/dev/null
[ $? -eq 2 ] || fail "--headless with an operation"

[ "$failures" -eq 0 ] && echo "roster_dialog: all passed"
exit "$failures"
