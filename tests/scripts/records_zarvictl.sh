#!/bin/sh
# zarvictl from a shell, as cron jobs and scripts call it: exit statuses
# 0 (shown), 1 (cannot be read), 2 (bad argument), and JSON on stdout.
set -u
build=${1:?usage: records_zarvictl.sh BUILD_DIR}
tool="$build/tools/zarvictl"
dir=$(mktemp -d /tmp/zarvictl-script-XXXXXX)
trap 'rm -rf "$dir"' EXIT
export ZARVI_REGISTRY="$dir/registry" ZARVI_WINDIR="$dir/windows"
failures=0

expect() {  # expect STATUS ARGS...
    want=$1
    shift
    "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: zarvictl $* gave $got, wanted $want" >&2
        cat "$dir/err" >&2
        failures=$((failures + 1))
    fi
}

head -c 38950 /dev/zero >"$dir/ZAWR2612.DAT"
expect 0 show "$dir/ZAWR2612.DAT"
grep -q '^Users: 0$' "$dir/out" || { echo "FAIL: no user count" >&2; failures=$((failures + 1)); }
expect 0 show "$dir/ZAWR2612.DAT" --json
grep -q '"users":\[\]' "$dir/out" || { echo "FAIL: bad JSON" >&2; failures=$((failures + 1)); }
expect 0 standings "$dir" --month 2612
expect 1 show "$dir/NOPE.DAT"
head -c 100 /dev/zero >"$dir/SHORT.DAT"
expect 1 show "$dir/SHORT.DAT"
expect 1 standings "$dir/missing" --month 2612
expect 2 show
expect 2 standings --month 1300
expect 2 --bogus
expect 0 --version
grep -q '3.17' "$dir/out" || { echo "FAIL: version" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "records_zarvictl: all passed"
exit "$failures"
