#!/bin/sh
# rosterkeeper from a shell, as organisers call it over SSH: the dialog's
# messages on stdout, exit statuses 0 (done), 1 (file or user not there, or
# a screen saver writing the file), 2 (bad argument), and nothing changed
# outside the bytes of the change.
set -u
build=${1:?usage: roster_cli.sh BUILD_DIR}
tool="$build/roster/rosterkeeper"
holder="$build/tests/programs/share_holder"
dir=$(mktemp -d /tmp/roster-script-XXXXXX)
trap 'exec 3>&- 2>/dev/null; rm -rf "$dir"' EXIT
export ZARVI_REGISTRY="$dir/registry" ZARVI_WINDIR="$dir/windows"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect() {  # expect STATUS EXPECTED_STDOUT ARGS...
    want=$1 text=$2
    shift 2
    "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ "$got" -eq "$want" ] || { fail "rosterkeeper $* gave $got, wanted $want"; cat "$dir/err" >&2; }
    if [ -n "$text" ]; then
        printf '%b\n' "$text" | cmp -s - "$dir/out" || { fail "rosterkeeper $* printed:"; cat "$dir/out" >&2; }
    fi
}

# user NAME KEY QUOTA_WORD: one 29-byte user record (name scrambled with the
# key, a news offset of 0x01020304 that must never change).
byte() { printf "\\$(printf %o "$1")"; }
word() {  # little-endian 32 bits
    v=$(($1 & 0xFFFFFFFF))
    for shift in 0 8 16 24; do byte $(((v >> shift) & 255)); done
}
user() {
    name=$1 key=$2 i=0
    byte "$key"
    while [ "$i" -lt 20 ]; do
        if [ "$i" -lt "${#name}" ]; then
            c=$(printf %d "'$(printf %s "$name" | cut -c$((i + 1)))")
            [ "$c" -eq "$key" ] || c=$((c ^ key))
            byte "$c"
        else
            byte 0
        fi
        i=$((i + 1))
    done
    word "$3"
    word 16909060
}

data="$dir/data"
mkdir -p "$data"
month=$(date +%y%m)
file="$data/ZAWR$month.DAT"
{
    head -c 38950 /dev/zero
    user Pat 77 32199
    user Gone 0 0
    user Lee 200 1000002199
    user Kim 10 62199
} >"$file"

# No settings yet: the default file cannot be found.
expect 1 "" --list
grep -q "Couldn't open the Zarvi Settings key in the registry!" "$dir/err" || fail "no registry message"
printf '[Software\\Zarvi\\Settings]\n"Data Directory"="%s\\\\"\n' "$data" >"$ZARVI_REGISTRY"

expect 0 "Pat (30000)\nLee (60000) - extended\nKim (0)" --list
expect 0 "" --list "$file" --json
grep -q '"name":"Lee","orbits_left":60000,"extended":true' "$dir/out" || fail "bad JSON: $(cat "$dir/out")"

cp "$file" "$dir/before"
# Set 60000 on Pat stores 0 at offset 38950 + 21: only those 4 bytes change.
expect 0 "Pat now has 60000 orbits left." --set Pat 60000
cmp -l "$dir/before" "$file" | awk '$1 < 38972 || $1 > 38975 { bad = 1 } END { exit bad }' \
    || fail "--set changed other bytes"
# Kill Lee: only the key byte of the third record (offset 38950 + 58).
cp "$file" "$dir/before"
expect 0 "Lee has been killed!" --kill Lee "$file"
[ "$(cmp -l "$dir/before" "$file" | awk '{ print $1 }')" = "39009" ] || fail "--kill changed other bytes"
expect 1 "Lee has been killed!" --kill Lee "$file"
expect 1 "Nobody's quota was not extended!" --remove Nobody "$file"
expect 0 "Kim now has 60000 orbits left." --extend Kim 60000 "$file"
expect 1 "" --extend Kim 1 "$file"
expect 0 "Pat (60000)\nKim (60000) - extended" --list "$file"

# A screen saver writing the file: every change refused, nothing changed.
mkfifo "$dir/hold"
"$holder" "$file" rw rw <"$dir/hold" >"$dir/held" &
holder_pid=$!
exec 3>"$dir/hold"
tries=0
until grep -q '^ok$' "$dir/held" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || { fail "the holder never opened the file"; break; }
    sleep 0.05
done
cp "$file" "$dir/before"
expect 1 "Can't open the data file for writing.\nTry again in a second." --set Pat 5 "$file"
expect 1 "Can't open the data file for writing.\nTry again in a second." --kill Pat "$file"
expect 0 "Pat (60000)\nKim (60000) - extended" --list "$file"
cmp -s "$dir/before" "$file" || fail "a held file was changed"
exec 3>&-
wait "$holder_pid"
expect 0 "Pat now has 5 orbits left." --set Pat 5 "$file"

expect 1 "Can't open data file!" --list "$dir/missing.DAT"
expect 2 "" --set Pat 60001 "$file"
expect 2 "" --set Pat
expect 2 "" --bogus
expect 2 "" --list a b
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "a bad argument takes more than one line"
expect 0 "" --help
grep -q -- '--extend NAME Q' "$dir/out" || fail "help"
expect 0 "rosterkeeper 3.17" --version

[ "$failures" -eq 0 ] && echo "roster_cli: all passed"
exit "$failures"
