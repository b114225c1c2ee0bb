#!/bin/bash
# Keyboard and mouse on a real X server (Xvfb), sent by an outside X client
# (xdotool): a key press and a click reach bound console commands in the
# game, and each typed character reaches the window procedure exactly once.
# Exit 77 (skipped) when Xvfb or xdotool is not installed.
set -u
game=$1
probe=$3
source "$(dirname "$0")/x11_env.sh" "$2" 121 160 xdotool
# The probe writes zov.log here.
rm -f zov.log
log=zov.log

# start TITLE READY PROGRAM...: starts a program, waits for its window,
# gives it the keyboard focus and waits for the log line that says its
# loop reads input (the game reads none while its first frame loads).
start() {
    local title=$1 ready=$2; shift 2
    "$@" > stdout.txt 2>&1 &
    pid=$!
    wait_window "$title" "$log" "Initialization zov was successfully completed!"
    [ -n "$window" ] || { echo "FAIL: no window \"$title\""; cat stdout.txt "$log"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    expect_log "$ready" 300
}

stop() {
    kill -TERM $pid
    wait_end || { echo "FAIL: the program did not end after the close request"; exit 1; }
    [ $status -eq 0 ] || { echo "FAIL: exit code $status"; cat "$log" stdout.txt; exit 1; }
}

# expect_log TEXT [TENTHS]: waits up to 5 s (or TENTHS; more under a
# sanitizer) for a line in the log.
expect_log() {
    for _ in $(seq 1 "$(tenths "${2:-50}")"); do
        grep -qF -- "$1" "$log" && return 0
        sleep 0.1
    done
    echo "FAIL: \"$1\" not in the log"; cat "$log"; exit 1
}

# The game: bindings from its config.ini, commands logged as they run.
cat >> config.ini <<'CFG'
g_developer 1
g_debug_cmd 1
bind +k profile_pause
bind +mouse_l profile_resume
CFG
log=$gamelog
start "Quenmoor. Lanternfall." "QMRLogo: phase 1 after" "$game"
xdotool key k
expect_log 'Executing "profile_pause" ...'
xdotool mousemove --window "$window" 320 240 click 1
expect_log 'Executing "profile_resume" ...'
stop
cp "$gamelog" game.log
log=zov.log

# The window procedure: characters, control characters included, once each.
rm -f zov.log
start "Input probe" "probe running" "$probe" "g_developer 1" "g_debug_cmd 1" "bind +space profile_pause"
xdotool type --delay 50 "aZ1"
xdotool key --delay 50 BackSpace Tab Return Escape ctrl+a space
xdotool mousemove --window "$window" 320 240 click 1
expect_log "probe left button at 0 0"
expect_log 'Executing "profile_pause" ...'
stop
got=$(grep -o "probe character [0-9]*" zov.log | awk '{print $3}' | tr '\n' ' ')
want="97 90 49 8 9 13 27 1 32 "
[ "$got" = "$want" ] || { echo "FAIL: characters \"$got\", expected \"$want\""; cat zov.log; exit 1; }
echo "PASS"
