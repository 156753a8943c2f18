#!/bin/bash
# The saver's own figures under Xvfb: CPU of one core shown in a window and
# full screen (Xvfb's own beside it), and the window's peak memory, each
# against its goal.
# Usage: saver_figures.sh ZARVI32 [SECONDS]
set -u
saver=${1:?usage: saver_figures.sh ZARVI32 [SECONDS]}
seconds=${2:-20}
here=$(dirname "$0")

figure() {
    local what=$1 mode=$2 size=$3 goal=$4 result cpu xvfb peak
    result=$("$here/saver_cpu.sh" "$saver" "$mode" "$size" "$seconds") || { echo "$what: no figure"; return; }
    read -r cpu xvfb peak <<<"$result"
    awk -v w="$what" -v c="$cpu" -v x="$xvfb" -v g="$goal" \
        'BEGIN { printf "%s: %.1f %% of a core (Xvfb %.1f %%), goal at most %d %%: %.2f of the goal\n", w, c, x, g, c / g }'
    [ "$mode" = --window ] && awk -v p="$peak" \
        'BEGIN { printf "zarvi32 --window peak memory: %.1f MB, goal at most 50 MB: %.2f of the goal\n", p / 1024, p / 1024 / 50 }'
}

figure "zarvi32 --window at 1024x768" --window 1024x768 5
figure "zarvi32 /s at 1280x1024" /s 1280x1024 8
