#!/bin/bash
# The main menu on a real X server (Xvfb), driven by an outside X client
# (xdotool): a new player made by typing a name, each room opened and
# closed, and the game left through the exit button. Every step waits for
# the log line it causes. Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
game=$1
source "$(dirname "$0")/x11_env.sh" "$2" 281 300 xdotool
log=$gamelog

fail() { echo "FAIL: $1"; xvfb_gone; cat "$log" stdout.txt 2>/dev/null | tail -60; exit 1; }

# Waits up to 30 s for the n-th occurrence (default 1) of a line in the log.
expect_log() {
    local want=${2:-1}
    for _ in $(seq 1 "$(tenths 300)"); do
        [ "$(grep -cF -- "$1" "$log" 2>/dev/null)" -ge "$want" ] && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        sleep 0.1
    done
    fail "\"$1\" (x$want) not in the log"
}

# Clicks at a point of the menu's 640 x 480 interface (centre origin, y up),
# scaled to the window's size.
click() {
    local geometry w h
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
    w=${geometry%x*}
    h=${geometry#*x}
    local px=$(( ($1 + 320) * w / 640 )) py=$(( (240 - $2) * h / 480 ))
    xdotool mousemove --window "$window" $((px - 3)) $py
    sleep 0.2
    xdotool mousemove --window "$window" $px $py click 1
}

"$game" > stdout.txt 2>&1 &
pid=$!
wait_window "Quenmoor. Lanternfall." "$log" "Initialization zov was successfully completed!"
[ -n "$window" ] || fail "no window"

# The intro, the fade-in and the idle menu; the window, grown to its video
# mode where it was made, wholly on the screen.
expect_log "Main menu: sub-state 2"
xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# A new player: the change link beside the welcome line (which ends where
# the login name does: the row is swept), "New", a typed name.
saves=$(grep -cF "Saving Profiles to file " "$log")
for x in $(seq -200 40 300); do
    click $x 222
done
sleep 0.5
click 112 -90
sleep 0.5
xdotool type --delay 60 "Tester"
xdotool key Return
expect_log "Saving Profiles to file " $((saves + 1))
profiles="$work/data/Quenmoor/LNF Lanternfall/profiles.dat"
# The line comes as the save begins: the file may follow a moment later.
named=
for _ in $(seq 1 "$(tenths 50)"); do
    od -A n -t x1 "$profiles" 2>/dev/null | tr -d ' \n' | grep -q "540065007300740065007200" && { named=1; break; }
    sleep 0.1
done
[ -n "$named" ] || fail "the new name is not in profiles.dat"

# Each room in and out: high scores, backgrounds, trophies, credits.
idle=1
room=3
for y in 20 -18 -56 -94; do
    click -215 $y
    expect_log "Main menu: sub-state $room"
    click 0 -204
    idle=$((idle + 1))
    expect_log "Main menu: sub-state 2" $idle
    room=$((room + 1))
done

# Out through the exit button.
click -215 -170
wait_end || fail "the game did not end after the exit button"
[ $status -eq 0 ] || fail "exit code $status"
grep -F "Call to lua function" "$log" && fail "a script handler failed"
grep -F "Parsing script failed" "$log" && fail "a file did not parse"
echo "PASS"
