#!/bin/bash
# Smoke test of the SDL backend under Xvfb: the saver in a window of its own
# and full screen (with a sound), embedded in a foreign window that is
# resized and then destroyed, ended by SIGTERM, and left without its X
# server. Pixels are read back from the X server.
# Also the saver's settings dialog (zarvi32 /c) appears and a click on
# its Cancel button ends it.
# Usage: sdl_smoke.sh BUILD_DIR
set -u

build=${1:?usage: sdl_smoke.sh BUILD_DIR}
saver=$build/tests/programs/sdl_smoke_saver
probe=$build/tests/programs/x11_probe
zarvi32=$build/saver/zarvi32
title="Zarvi SDL smoke"

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_setup "$saver" "$probe" "$zarvi32"
xvfb_before_cleanup() { exec 4>&- 5>&- 6>&- 7>&- 2>/dev/null; }

# Waits for a background process and checks it ended cleanly.
expect_clean_exit() {
    local pid=$1 what=$2 out=$3 status
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$what: still running"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status"
    grep -q '^destroyed$' "$out" || fail "$what: the window was never destroyed"
    echo "ok: $what"
}

# The saver's sounds go to a file, so the test hears them.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw"

# ---- no display: one line, no crash --------------------------------------
env -u DISPLAY "$saver" --window >"$tmp/nodisplay.out" 2>"$tmp/nodisplay.err"
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "without a display: exit status $status"
[ "$(wc -l <"$tmp/nodisplay.err")" -le 1 ] || fail "without a display: more than one line of complaint"
echo "ok: without a display the saver fails cleanly (status $status)"

# ---- the X server ----------------------------------------------------------
xvfb_start 1280x1024x24

# ---- windows of its own: --window, then full screen -----------------------
# The window is looked up afresh each time: SDL may remake it once.
own_window_shows_pattern() {
    local window
    window=$("$probe" find "$title") || { echo "no window titled '$title'"; return 1; }
    "$probe" check "$window" "$1"
}

# Starts the saver in a window of its own and waits for the pattern at the
# given size; sets $own.
start_own_window() {
    local mode=$1 size=$2 name=$3
    "$saver" "$mode" --end-file "$tmp/$name.end" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    own=$!
    pids+=($own)
    retry own_window_shows_pattern "$size" || fail "$mode: $(cat "$tmp/last")"
    echo "ok: $mode shows the pattern ($(cat "$tmp/last"))"
}

# Runs the saver in a window of its own until it shows the pattern, then
# lets it end itself.
run_own_window() {
    local mode=$1 size=$2 name=own$3
    start_own_window "$mode" "$size" "$name"
    touch "$tmp/$name.end"
    expect_clean_exit "$own" "$mode ends itself" "$tmp/$name.out"
}
run_own_window --window 1024x768 1
tr -d '\000' <"$tmp/audio.raw" 2>/dev/null | grep -q . || fail "the sound was silent"
echo "ok: the sound was played"
run_own_window /s 1280x1024 2

# Starts a host window that takes commands on file descriptor $1; sets $host.
start_host() {
    local fd=$1 name=$2
    mkfifo "$tmp/$name.in"
    "$probe" host-window 320x240 <"$tmp/$name.in" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    pids+=($!)
    eval "exec $fd>\"$tmp/$name.in\""
    retry grep -q '^0x' "$tmp/$name.out" || fail "$name: no host window"
    host=$(head -n 1 "$tmp/$name.out")
}

# ---- embedded: resized, then destroyed by its host -----------------------
start_host 4 host1
"$saver" --window-id "$host" >"$tmp/embedded.out" 2>"$tmp/embedded.err" &
embedded=$!
pids+=($embedded)
retry "$probe" check "$host" 320x240 || fail "embedded: $(cat "$tmp/last")"
echo "ok: embedded window shows the pattern ($(cat "$tmp/last"))"
echo "resize 480 360" >&4
retry "$probe" check "$host" 480x360 || fail "embedded resize: $(cat "$tmp/last")"
echo "ok: embedded window follows a resize ($(cat "$tmp/last"))"
echo "destroy" >&4
expect_clean_exit "$embedded" "embedded saver ends when its window is destroyed" "$tmp/embedded.out"

# ---- embedded: ended by SIGTERM --------------------------------------------
start_host 5 host2
"$saver" --window-id "$host" >"$tmp/term.out" 2>"$tmp/term.err" &
term=$!
pids+=($term)
retry "$probe" check "$host" || fail "SIGTERM run: $(cat "$tmp/last")"
kill -TERM "$term"
expect_clean_exit "$term" "embedded saver ends on SIGTERM" "$tmp/term.out"
"$probe" exists "$host" || fail "SIGTERM run: the host's window was destroyed with the saver"
echo "ok: the host's window outlives the saver"

# ---- the settings dialog: zarvi32 /c XID, ended by a click on Cancel -------
# The window that asked (a settings panel) is given; the dialog stays above it.
start_host 7 panel
settings_title="Zarvi Settings"
ZARVI_REGISTRY="$tmp/registry" ZARVI_WINDIR="$tmp/windir" "$zarvi32" /c "$host" >"$tmp/settings.out" 2>"$tmp/settings.err" &
settings=$!
pids+=($settings)
retry "$probe" find "$settings_title" || fail "/c: no window titled '$settings_title'"
echo "ok: zarvi32 /c shows the settings dialog"
above=$("$probe" transient "$("$probe" find "$settings_title")") || fail "/c XID: the dialog is not kept above anything"
[ $((above)) -eq $((host)) ] || fail "/c XID: kept above $above, not $host"
echo "ok: the settings dialog is kept above the window that asked for it"
# Cancel's centre, from its place in the dialog template (dialog units
# 298, 245 of a 379 x 258 dialog), so the click follows the font's size.
cancel_clicked() {
    local window w h
    window=$("$probe" find "$settings_title") || return 1
    read -r w h < <("$probe" size "$window") || return 1
    "$probe" click "$window" $((w * 298 / 379)) $((h * 245 / 258)) || return 1
    sleep 0.2
    ! kill -0 "$settings" 2>/dev/null
}
retry cancel_clicked || fail "/c: a click on Cancel did not end the settings dialog"
wait "$settings"
status=$?
[ "$status" -eq 0 ] || fail "/c: exit status $status"
grep -q '"Trail"=dword:00000001' "$tmp/registry" || fail "/c: Cancel did not put the trail setting back"
echo "ok: a click on Cancel ends the settings dialog"

# ---- the X server goes away under a saver of each kind -----------------------
start_host 6 host3
"$saver" --window-id "$host" >"$tmp/lost-embedded.out" 2>"$tmp/lost-embedded.err" &
lost_embedded=$!
pids+=($lost_embedded)
retry "$probe" check "$host" || fail "embedded, before the X server goes: $(cat "$tmp/last")"
start_own_window --window 1024x768 lost-own
kill -TERM "$xvfb"
expect_clean_exit "$own" "own window saver ends when the X server goes" "$tmp/lost-own.out"
expect_clean_exit "$lost_embedded" "embedded saver ends when the X server goes" "$tmp/lost-embedded.out"
