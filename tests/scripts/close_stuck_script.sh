#!/bin/bash
# A close request (SIGTERM) ends a game whose main thread is stuck in a
# script: a state machine's state that never returns is stopped and the game
# ends as at any close; a state stuck in long calls of a string function,
# which no script check reaches, is ended by the watchdog a few seconds
# later. The saved profiles stay whole either way.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

# run_stuck LUA: the shipped start script with LUA appended; waits until
# the stuck code runs, then asks to close. The stuck code first reads the
# missing file "stuck_code_runs": its log line says that the code runs.
run_stuck() {
    mkdir -p scripts
    cp "$gamedir/scripts/main.lua" scripts/main.lua
    printf '%s\n' "$1" >> scripts/main.lua
    start
    wait_line "$log" 'Executing file "stuck_code_runs"...' || fail "the stuck code did not run"
    cp "$datadir/profiles.dat" profiles.before || fail "no profiles.dat"
    asked=$(date +%s%N)
    close_and_wait
    took_ms=$((($(date +%s%N) - asked) / 1000000))
    echo "ended ${took_ms} ms after the close request, exit code $status"
    cmp -s profiles.before "$datadir/profiles.dat" || fail "profiles.dat changed"
    grep -qiE "AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
}

# A state machine whose second state, on the main thread, runs BODY.
state_runs() {
    echo "SM_Run({ start = function(id, c) SM_SetTimer(id, \"spin\", 1) return \"time_wait\" end,
         spin = function(id, c) dofile(\"stuck_code_runs\") $1 return \"\" end }, 0)"
}

# A first run makes the profiles file that the stuck runs must keep whole.
start
wait_line "$log" "MainMenu entered" || fail "the main menu was not entered"
close_and_wait
[ $status -eq 0 ] || fail "plain run: exit code $status"

run_stuck "$(state_runs "while true do end")"
[ $status -eq 0 ] || fail "endless loop: exit code $status"
grep -F "[Error]" "$log" | grep -qF "the script was stopped: the game is closing" ||
    fail "endless loop: the stop was not logged"
grep -qF "Call to state machine function failed, reason: lua runtime error, last SM state: spin" "$log" ||
    fail "endless loop: the machine's end was not logged"
grep -qF "did not close within" "$log" && fail "endless loop: the watchdog ended the game"
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "endless loop: the log does not end as at an ordinary exit"

run_stuck "$(state_runs 'local s = string.rep("a", 400) while true do string.find(s, ".-.-.-.-b") end')"
[ $status -eq 143 ] || fail "long string calls: exit code $status"
grep -F "[Critical]" "$log" |
    grep -qF "The game did not close within 5000 ms of the close request: it ends now (exit code 143)" ||
    fail "long string calls: the watchdog's line is not in the log"
grep -qF "The game did not close within 5000 ms of the close request: it ends now" stdout.txt ||
    fail "long string calls: the watchdog's line is not on the error output"

# The start script, on the loading thread, in string calls that each run for
# minutes: the main loop takes the close at once, and the shut-down gives up
# on the loading thread after a few seconds. The script holds the script
# lock, so the profiles, which it might be changing, are not saved.
run_stuck 'dofile("stuck_code_runs") local s = string.rep("a", 30)
while true do string.find(s, string.rep("a?", 30) .. string.rep("a", 30)) end'
[ $status -eq 143 ] || fail "stuck start script: exit code $status"
grep -F "[Critical]" "$log" | grep -E "The loading thread did not stop after the close \([0-9]+ ms, [0-9]+ ms of work\): loading task " |
    grep -qF "is abandoned unfinished, the profiles not saved; the game ends now (exit code 143)" ||
    fail "stuck start script: the abandoned task is not logged"
grep -qF "The profiles are not saved: a script that still runs may be changing them" "$log" ||
    fail "stuck start script: why the profiles were not saved is not logged"
grep -qF "did not close within" "$log" && fail "stuck start script: the close was not taken by the main loop"
echo "PASS"
