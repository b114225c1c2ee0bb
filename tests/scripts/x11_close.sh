#!/bin/bash
# Runs the program on a real X server (Xvfb), closes its window from an
# outside X client with WM_DELETE_WINDOW and checks that it ends cleanly;
# then the same while a start script that never ends runs on the loading
# thread: the close stops it as a SIGTERM does.
# Exit 77 (skipped) when Xvfb is not installed.
set -u
program=$1
closer=$3
source "$(dirname "$0")/x11_env.sh" "$2" 90 120

# run_and_close LINE: starts the program, closes its window once the log
# holds LINE, waits for its end.
run_and_close() {
    rm -f "$gamelog"
    "$program" > stdout.txt 2>&1 &
    pid=$!
    for _ in $(seq 1 "$(tenths 200)"); do
        grep -qF -- "$1" "$gamelog" 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    sent=1
    for _ in $(seq 1 "$(tenths 50)"); do
        "$closer" "Quenmoor. Lanternfall." && { sent=0; break; }
        sleep 0.1
    done
    [ $sent -eq 0 ] || { echo "FAIL: window not found on $display"; cat stdout.txt; exit 1; }
    wait_end || { echo "FAIL: program did not end after WM_DELETE_WINDOW"; exit 1; }
}

run_and_close "Initialization zov was successfully completed!"
cat "$gamelog"; echo; cat stdout.txt
[ $status -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
[ "$(tail -c 12 "$gamelog")" = $'\nEnd of log.' ] || { echo "FAIL: footer"; exit 1; }

echo "while true do end" >> scripts/main.lua
run_and_close 'Executing file "scripts\main.lua"...'
[ $status -eq 0 ] || fail "endless start script: exit code $status"
grep -qF "the script was stopped: the game is closing" "$gamelog" || fail "endless start script: the stop was not logged"
grep -qF "The start script was stopped: the game is closing" "$gamelog" || fail "endless start script: no warning"
[ "$(tail -c 12 "$gamelog")" = $'\nEnd of log.' ] || fail "endless start script: footer"
echo "PASS"
