#!/bin/bash
# Runs the program under SDL's offscreen driver in a copy of the game folder,
# waits for its start-up report, asks it to close (SIGTERM reaches the
# window as a close request) and checks the exit code and the log.
set -u
program=$1
gamedir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$gamedir"/. "$work"/
cd "$work"
rm -f zov.log
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" > stdout.txt 2>&1 &
pid=$!
for _ in $(seq 1 200); do
    grep -q "Initialization zov was successfully completed!" zov.log 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
sleep 0.3
kill -TERM $pid 2>/dev/null
status=0
for _ in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "FAIL: program did not end after the close request"
    kill -KILL $pid
    exit 1
fi
wait $pid
status=$?
cat zov.log; echo; cat stdout.txt
[ $status -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
head -1 zov.log | grep -Eq '^Log started on [0-9]{2}:[0-9]{2}:[0-9]{2} at [0-9]{2}/[0-9]{2}/[0-9]{2}$' || { echo "FAIL: header"; exit 1; }
for line in "Initializing zov:" "...engine version: 1.0" "OS information:" "CPU information:" \
            "Initialization zov was successfully completed!" "Shutting down zov."; do
    grep -qF "            $line" zov.log || { echo "FAIL: missing '$line'"; exit 1; }
done
[ "$(tail -c 12 zov.log)" = $'\nEnd of log.' ] || { echo "FAIL: footer"; exit 1; }
echo "PASS"
