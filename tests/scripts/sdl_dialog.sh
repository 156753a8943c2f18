#!/bin/bash
# A modal dialog on the SDL backend under Xvfb: it appears on the X screen
# with its title, and a click on its OK button ends it with IDOK.
# Usage: sdl_dialog.sh BUILD_DIR
set -u

build=${1:?usage: sdl_dialog.sh BUILD_DIR}
dialog=$build/tests/programs/sdl_dialog
probe=$build/tests/programs/x11_probe
title="Zarvi SDL dialog"

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_setup "$dialog" "$probe"
xvfb_start

"$dialog" >"$tmp/dialog.out" 2>"$tmp/dialog.err" &
dialog_pid=$!
pids+=($dialog_pid)
retry "$probe" find "$title" || fail "no window titled '$title'"
window=$(head -n 1 "$tmp/last")
echo "ok: the dialog is on the X screen ($window)"
retry grep -q '^ok-button ' "$tmp/dialog.out" || fail "the dialog never painted"
read -r _ x y < <(grep '^ok-button ' "$tmp/dialog.out")

# The dialog's face colour reaches the X screen.
shows_face() { "$probe" pixel "$window" 3 3 && grep -qx 'f6f5f4' "$tmp/last"; }
retry shows_face || fail "the dialog's face is not on the screen: $(cat "$tmp/last")"
echo "ok: the dialog is drawn"

# Click until the dialog ends (the first click may come before it is mapped).
clicked_away() {
    window=$("$probe" find "$title") && "$probe" click "$window" "$x" "$y"
    sleep 0.2
    ! kill -0 "$dialog_pid" 2>/dev/null
}
retry clicked_away || fail "a click on OK did not end the dialog"
wait "$dialog_pid"
status=$?
[ "$status" -eq 0 ] || fail "the dialog ended with status $status"
grep -q '^ended 1$' "$tmp/dialog.out" || fail "the dialog did not end with IDOK"
echo "ok: a click on OK ended the dialog with IDOK"
