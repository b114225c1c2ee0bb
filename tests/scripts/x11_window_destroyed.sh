#!/bin/bash
# The game's window destroyed by another X client at the main menu (as a
# desktop tool or a crashed window manager may do), full screen or windowed:
# the game must end through its ordinary close within a few seconds, say so
# in its log and save the profiles, and leave no process behind.
#   x11_window_destroyed.sh GAME GAMEDIR full|windowed
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
game=$1
mode=$3
first=461
[ "$mode" = windowed ] && first=476
source "$(dirname "$0")/x11_env.sh" "$2" $first $((first + 14)) xdotool
log=$gamelog

fail() {
    echo "FAIL: $*"
    xvfb_gone
    log_end "$log"
    tail -20 stdout.txt 2>/dev/null
    # A stuck game's threads say where it hangs.
    if [ -n "$pid" ] && kill -0 $pid 2>/dev/null && command -v gdb > /dev/null; then
        timeout 60 gdb -p $pid -batch -ex "thread apply 1 bt 30" 2>/dev/null | grep -E "^(Thread|#)"
    fi
    exit 1
}

expect_log() {
    for _ in $(seq 1 "$(tenths 300)"); do
        grep -qF -- "$1" "$log" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        sleep 0.1
    done
    fail "\"$1\" not in the log"
}

if [ "$mode" = windowed ]; then
    printf '\ngame_cfg_video_fullscreen 0\n' >> config.ini
    shown=windowed
else
    shown=fullscreen
fi

"$game" > stdout.txt 2>&1 &
pid=$!
wait_window "Quenmoor. Lanternfall." "$log" "Initialization zov was successfully completed!"
[ -n "$window" ] || fail "no window"
expect_log "Setting videomode: $shown, "
expect_log "Main menu: sub-state 2"
saves=$(grep -cF "Saving Profiles to file " "$log")

started=$(date +%s%N)
xdotool windowclose "$window" || fail "xdotool could not destroy the window"
wait_end || fail "the game still runs 10 s after its window was destroyed"
echo "ended $(( ($(date +%s%N) - started) / 1000000 )) ms after the window was destroyed, exit code $status"

grep -F "The window was destroyed by the window system" "$log" || fail "no log line of the window's loss"
[ "$(grep -cF "Saving Profiles to file " "$log")" -gt "$saves" ] || fail "the profiles were not saved at the close"
[ $status -eq 0 ] || fail "exit code $status"
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "the log has no footer: the game did not end through its close"
# Nothing of this run is left: the game, or a crash report it started.
exe=$(readlink -f "$game")
for p in $(pgrep -f -- "$game"); do
    [ "$(readlink /proc/$p/exe 2>/dev/null)" = "$exe" ] && [ "$(readlink /proc/$p/cwd 2>/dev/null)" = "$work" ] &&
        fail "process $p of this run is still there"
done
echo "PASS"
