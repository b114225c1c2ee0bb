#!/bin/bash
# The game's connection to the X server cut off, as a desktop's tool for
# killing a frozen window does (XKillClient), at the main menu: the game
# must say so in its log, save the profiles and end at once with exit code
# 1, not wait on the dead connection; the next start then runs as usual.
#   x11_display_lost.sh GAME GAMEDIR CLOSER
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
game=$1
closer=$3
source "$(dirname "$0")/x11_env.sh" "$2" 521 540 xdotool
log=$gamelog

# start_at_menu: the game started, waited for until its main menu shows.
start_at_menu() {
    start_game "$game" "Initialization zov was successfully completed!"
    for _ in $(seq 1 "$(tenths 300)"); do
        grep -qF "Main menu: sub-state 2" "$log" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended before its main menu"
        sleep 0.1
    done
    fail "no main menu"
}

start_at_menu
saves=$(grep -cF "Saving Profiles to file " "$log")
started=$(date +%s%N)
"$closer" --kill "Quenmoor. Lanternfall." || fail "the window was not found"
wait_end || fail "the game still runs 10 s after its connection was cut"
echo "ended $(( ($(date +%s%N) - started) / 1000000 )) ms after the connection was cut, exit code $status"
[ $status -eq 1 ] || fail "exit code $status"
grep -F "[Critical]" "$log" |
    grep -qF "The connection to the window system was lost: the game ends now (exit code 1)" ||
    fail "the loss is not in the log"
grep -qF "The connection to the window system was lost" stdout.txt || fail "the loss is not on the error output"
[ "$(grep -cF "Saving Profiles to file " "$log")" -gt "$saves" ] || fail "the profiles were not saved"
grep -qiE "AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"

# The next start takes over: its own menu, its own ordinary close.
start_at_menu
kill -TERM $pid
wait_end || fail "the next start did not close"
[ $status -eq 0 ] || fail "the next start: exit code $status"
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "the next start: the log has no footer"
echo "PASS"
