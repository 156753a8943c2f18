#!/bin/bash
# A menu bar on the SDL backend under Xvfb: a click on the bar item opens its
# popup as a window of its own on the X screen, and a click on an item of
# the popup sends its command to the window.
# Usage: sdl_menu.sh BUILD_DIR
set -u

build=${1:?usage: sdl_menu.sh BUILD_DIR}
program=$build/tests/programs/sdl_menu
probe=$build/tests/programs/x11_probe
title="Zarvi SDL menu"
popup_title="Zarvi SDL menu menu"

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_setup "$program" "$probe"
xvfb_start

"$program" >"$tmp/menu.out" 2>"$tmp/menu.err" &
menu_pid=$!
pids+=($menu_pid)
retry "$probe" find "$title" || fail "no window titled '$title'"
echo "ok: the window is on the X screen"
retry grep -q '^bar-item ' "$tmp/menu.out" || fail "the bar never painted"
read -r _ bx by < <(grep '^bar-item ' "$tmp/menu.out")

# Click the bar item until the popup shows (the first click may come early).
popup_opened() {
    window=$("$probe" find "$title") && "$probe" click "$window" "$bx" "$by"
    sleep 0.2
    "$probe" find "$popup_title" >/dev/null
}
retry popup_opened || fail "a click on the bar item did not open its popup"
echo "ok: the popup is a window of its own"
retry grep -q '^popup-item ' "$tmp/menu.out" || fail "the popup never told where its item is"
read -r _ px py < <(grep '^popup-item ' "$tmp/menu.out" | tail -n 1)

chosen() {
    popup=$("$probe" find "$popup_title") && "$probe" click "$popup" "$px" "$py"
    sleep 0.2
    ! kill -0 "$menu_pid" 2>/dev/null
}
retry chosen || fail "a click on the popup's item chose nothing"
wait "$menu_pid"
status=$?
grep -q '^command 101$' "$tmp/menu.out" || fail "the window did not get the Exit command"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: a click on Exit sent its command"
