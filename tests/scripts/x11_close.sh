#!/bin/bash
# Runs the program on a real X server (Xvfb), closes its window from an
# outside X client with WM_DELETE_WINDOW and checks that it ends cleanly.
# Exit 77 (skipped) when Xvfb is not installed.
set -u
program=$1
closer=$3
source "$(dirname "$0")/x11_env.sh" "$2" 90 120

"$program" > stdout.txt 2>&1 &
pid=$!
for _ in $(seq 1 "$(tenths 200)"); do
    grep -q "Initialization zov was successfully completed!" "$gamelog" 2>/dev/null && break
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
cat "$gamelog"; echo; cat stdout.txt
[ $status -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
[ "$(tail -c 12 "$gamelog")" = $'\nEnd of log.' ] || { echo "FAIL: footer"; exit 1; }
echo "PASS"
