#!/bin/bash
# The game's window closed while a script on the main thread never returns:
# asked to close as by a window manager's close button (WM_DELETE_WINDOW),
# and destroyed by another X client. Either must still reach the game: the
# script is stopped as at a close request and the game ends through its
# ordinary close, with the profiles saved.
#   x11_close_busy.sh GAME GAMEDIR CLOSER
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
game=$1
closer=$3
source "$(dirname "$0")/x11_env.sh" "$2" 501 520 xdotool
log=$gamelog
profiles="${log%/*}/profiles.dat"

# A state machine whose second state spins for good on the main thread; it
# first reads a missing file, whose log line says that it spins.
cp scripts/main.lua main.lua.shipped
cat >> scripts/main.lua << 'LUA'
SM_Run({ start = function(id, c) SM_SetTimer(id, "spin", 1) return "time_wait" end,
         spin = function(id, c) dofile("stuck_code_runs") while true do end return "" end }, 0)
LUA

# run_and_close HOW: starts the game, waits until the script spins, closes
# the window HOW (delete: WM_DELETE_WINDOW; destroy: the window destroyed)
# and waits for the end.
run_and_close() {
    start_game "$game" 'Executing file "stuck_code_runs"...'
    grep -qF 'Executing file "stuck_code_runs"...' "$log" || fail "$1: the script did not spin"
    saves=$(grep -cF "Saving Profiles to file " "$log")
    started=$(date +%s%N)
    case $1 in
        delete) "$closer" "Quenmoor. Lanternfall." || fail "delete: the window was not found" ;;
        destroy) xdotool windowclose "$window" || fail "destroy: xdotool could not destroy the window" ;;
    esac
    wait_end || fail "$1: the game still runs 10 s after its window was closed"
    echo "$1: ended $(( ($(date +%s%N) - started) / 1000000 )) ms after the close, exit code $status"
    [ $status -eq 0 ] || fail "$1: exit code $status"
    grep -F "[Error]" "$log" | grep -qF "the script was stopped: the game is closing" ||
        fail "$1: the stop of the script was not logged"
    [ "$(grep -cF "Saving Profiles to file " "$log")" -gt "$saves" ] || fail "$1: the profiles were not saved"
    [ -s "$profiles" ] || fail "$1: no profiles.dat"
    [ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "$1: the log has no footer"
    grep -qF "did not close within" "$log" && fail "$1: the watchdog ended the game"
    grep -qiE "AddressSanitizer|runtime error" stdout.txt && fail "$1: sanitizer report"
}

run_and_close delete
run_and_close destroy
grep -F "The window was destroyed by the window system" "$log" || fail "destroy: no log line of the window's loss"
echo "PASS"
