#!/bin/bash
# One running copy: a second start asks the first for its window and ends
# by itself with 0, touching neither the log nor the data; the first logs
# the request and runs on. After the first is killed (its socket left
# behind), a new start runs. The second start's time is printed, not
# judged; a guard far above any normal time stops one that hangs or runs a
# second game.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

start
first=$pid
wait_line "$log" "MainMenu entered" || fail "the first start did not reach the menu"
before=$(find "$work/data" -type f | sort | xargs -d '\n' md5sum | grep -vF "quenmoor.log")

guard=$((20 * wait_scale))
begin=$(date +%s%N)
timeout --kill-after=5 $guard env LANG=en_US.UTF-8 "$program" > second.txt 2>&1
second=$?
elapsed=$(( ($(date +%s%N) - begin) / 1000000 ))
echo "second start ended in $elapsed ms"
[ $second -ne 124 ] && [ $second -ne 137 ] || fail "second start still ran after $guard s"
[ $second -eq 0 ] || fail "second start ended with $second"
wait_line "$log" "Another start of the game asked for this window: restored" 50 || fail "request not logged"
kill -0 $first || fail "the first start ended"
head -1 "$log" | grep -q "^Log started on" || fail "the log was started again"
[ "$(grep -c "Initializing zov:" "$log")" -eq 1 ] || fail "the second start wrote into the log"
after=$(find "$work/data" -type f | sort | xargs -d '\n' md5sum | grep -vF "quenmoor.log")
[ "$before" = "$after" ] || fail "the second start changed the data folder"

kill -KILL $first
wait $first 2>/dev/null
[ -S "$work/run/QMR_LNF_Lanternfall.socket" ] || fail "expected the killed start's socket to be left behind"
start
wait_line "$log" "MainMenu entered" || fail "a new start after the kill did not run"
close_and_wait
[ $status -eq 0 ] || fail "exit code $status after the kill"
echo "PASS"
