#!/bin/bash
# The crash report of the real game, headless: a bad memory access from a
# console command on the main thread and on the loading thread, an abort,
# and a second crash while the report is written. Each ends with exit code 3
# and a report folder; without a display the place goes to the error output.
#   crash_report.sh PROGRAM GAMEDIR PACKTOOL PICTURES CRASHDUMP
set -u
crashdump=$(realpath "$5")
source "$(dirname "$0")/game_env.sh" "$@"
command -v identify > /dev/null || { echo "ImageMagick not installed: skipped"; exit 77; }
if [ -n "${ZOV_SANITIZED:-}" ]; then
    echo "the sanitizers keep their own handlers: skipped"
    exit 77
fi

echo "g_developer 1" >> config.ini
echo "make_access_violation" > crash.cfg

# wait_exit SECONDS: until the program has ended, its exit code in $status;
# fails when it still runs after the time.
wait_exit() {
    local limit=$(($(date +%s%N) + $1 * 1000000000))
    while kill -0 $pid 2>/dev/null; do
        [ "$(date +%s%N)" -lt $limit ] || fail "still running $1 s after the crash"
        sleep 0.05
    done
    wait $pid
    status=$?
}

# crash_run WAITED_LINE ACTION [ENV=VALUE...]: starts the game, waits for
# the line that comes just before the crash, runs the action, then waits for
# the end (10 s at most).
crash_run() {
    local line=$1 action=$2
    shift 2
    rm -rf bugreports "$datadir/bugreports"
    : > stdout.txt
    start "$@"
    wait_line "$log" "$line" || fail "\"$line\" never came"
    $action
    wait_exit 10
    [ $status -eq 3 ] || fail "exit code $status, not 3"
    report=$(ls -d bugreports/bugreport_* 2>/dev/null)
    [ "$(echo "$report" | wc -w)" -eq 1 ] || fail "not one report folder: '$report'"
    [[ "$(basename "$report")" =~ ^bugreport_[01][0-9][0-3][0-9]20[0-9]{2}_[0-2][0-9][0-5][0-9][0-5][0-9]$ ]] ||
        fail "folder name $report"
}

# Without a display, the place of the report goes to the log and the error output.
check_place() {
    grep -qF "the report is in $1" stdout.txt || fail "the place was not printed"
    grep -qF "[Critical]  The game has crashed; the report is in $1" "$log" || fail "the place was not logged"
}

# The dump's facts and its backtrace as crashdump prints it.
check_dump() {
    local signal=$1 function=$2
    check_place "$PWD/$report"
    [ "$(head -1 "$report/minidump.dmp")" = "Lanternfall crash dump 1" ] || fail "dump header"
    grep -qx "signal $signal" "$report/minidump.dmp" || fail "dump signal: $(grep ^signal "$report/minidump.dmp")"
    "$crashdump" "$report/minidump.dmp" > crashdump.txt || fail "crashdump failed"
    grep -q "^#.*$function" crashdump.txt || { cat crashdump.txt; fail "$function not in the backtrace"; }
}

# Save files to copy: a first run leaves the profiles; options and high
# scores are written only on a change, so bytes that are no save stand in
# (each read with a logged error, and copied as they are).
start
wait_line "$log" "MainMenu entered" || fail "no menu"
close_and_wait
[ -s "$datadir/profiles.dat" ] || fail "no profiles.dat after a run"
for f in highscores.dat options.dat; do
    head -c 300 /dev/urandom > "$datadir/$f"
done

# On the main thread, once loading has ended.
crash_run "Executing crash.cfg..." true ZOV_TEST_COMMANDS_RUNNING=crash.cfg
for f in highscores.dat options.dat profiles.dat; do
    cmp -s "$datadir/$f" "$report/$f" || fail "$f copy differs"
done
# The log copy ends with the last line before the report's own.
before=$(grep -B1 -F "The game has crashed" "$log" | head -1)
[ "$(tail -1 "$report/quenmoor.log")" = "$before" ] || fail "log copy ends with '$(tail -1 "$report/quenmoor.log")'"
grep -qx "address 0x0" "$report/minidump.dmp" || fail "dump address: $(grep ^address "$report/minidump.dmp")"
grep -qx "thread $pid" "$report/minidump.dmp" || fail "not the main thread: $(grep ^thread "$report/minidump.dmp")"
check_dump "11 SIGSEGV" MakeAccessViolation
size=$(grep -oE "Setting videomode: [a-z]+, [0-9]+x[0-9]+" "$log" | tail -1 | grep -oE "[0-9]+x[0-9]+$")
[ "$(identify -format %wx%h "$report/screenshot.jpg")" = "$size" ] || fail "screenshot is not $size"

# On the loading thread.
crash_run "Executing crash.cfg..." true ZOV_TEST_COMMANDS_LOADING=crash.cfg
grep -qx "thread $pid" "$report/minidump.dmp" && fail "the dump names the main thread"
check_dump "11 SIGSEGV" "Application::LoadingTask"

# An abort.
abort() { kill -ABRT $pid; }
crash_run "MainMenu entered" abort
check_dump "6 SIGABRT" ""

# A second crash while the report is written ends the program at once, and
# no report folder is left without its dump. Right after the folder was
# made: nothing at all is left.
rm -rf bugreports "$datadir/bugreports"
: > stdout.txt
start ZOV_TEST_COMMANDS_RUNNING=crash.cfg ZOV_TEST_CRASH_IN_REPORT=1
wait_line "$log" "Executing crash.cfg..." || fail "no crash command"
wait_exit 10
[ $status -eq 3 ] || fail "crash at the report's start: exit code $status, not 3"
left=$(ls -A bugreports "$datadir/bugreports" 2>/dev/null | grep -v ':$' | grep .)
[ -z "$left" ] || fail "the report's own crash left: $left"
# Once the dump is in: the report folder with its whole dump, and no more.
crash_run "Executing crash.cfg..." true ZOV_TEST_COMMANDS_RUNNING=crash.cfg ZOV_TEST_CRASH_IN_REPORT=2
[ "$(ls -A bugreports)" = "$(basename "$report")" ] || fail "more than the report in bugreports: $(ls -A bugreports)"
"$crashdump" "$report/minidump.dmp" > crashdump.txt || fail "the dump is not whole"
grep -q "^#.*MakeAccessViolation" crashdump.txt || { cat crashdump.txt; fail "MakeAccessViolation not in the backtrace"; }
[ -e "$report/profiles.dat" ] && fail "the report went on after its own crash"

# A working folder that takes no report: the data folder does.
rm -rf bugreports "$datadir/bugreports"
touch bugreports
start ZOV_TEST_COMMANDS_RUNNING=crash.cfg
wait_line "$log" "Executing crash.cfg..." || fail "no crash command"
wait_exit 10
[ $status -eq 3 ] || fail "exit code $status, not 3"
report=$(ls -d "$datadir"/bugreports/bugreport_* 2>/dev/null)
[ -n "$report" ] && [ -s "$report/minidump.dmp" ] || fail "no report in the data folder"
check_place "$report"
rm -f bugreports
echo "PASS"
