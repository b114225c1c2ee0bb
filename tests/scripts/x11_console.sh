#!/bin/bash
# The drop-down console in the real game on a real X server (Xvfb), driven
# by an outside X client (xdotool): the bound key (grave) opens it, a line
# typed at its prompt sets a variable, a typed screenshot holds the frame,
# the key closes it again, and typing then reaches no prompt. Reopened, the
# prompt holds no stray grave. Every step waits for log lines, never for a
# set time.
# Exit 77 (skipped) when Xvfb or xdotool is not installed.
set -u
game=$1
source "$(dirname "$0")/x11_env.sh" "$2" 161 200 xdotool convert
# The language the game is made in (English).
unset LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8

fail() { echo "FAIL: $1"; xvfb_gone; log_end "$gamelog"; tail -20 stdout.txt 2>/dev/null; exit 1; }

# Waits up to 30 s for a line in the log (a loaded machine may draw a frame
# a second while the game loads).
expect_log() {
    for _ in $(seq 1 "$(tenths 300)"); do
        grep -qF -- "$1" "$gamelog" && return 0
        sleep 0.1
    done
    fail "\"$1\" not in the log"
}

# Waits up to 30 s until a line is in the log n times.
expect_count() {
    for _ in $(seq 1 "$(tenths 300)"); do
        [ "$(grep -cF -- "$1" "$gamelog")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "\"$1\" not $2 times in the log"
}

# Commands logged as they run; the console's own key binding comes from
# the game's config.ini. Two probes tell when a slide has ended: a "bind"
# line runs only while the console is not open, a "bindc" line always.
cat >> config.ini <<'CFG'
g_developer 1
g_debug_cmd 1
bind +f9 profile_pause
bindc +f10 profile_resume
CFG
grep -q "^bindc +grave console_toggle" config.ini || fail "config.ini does not bind the console key"

# wait_open: until the console stands open. Both probe keys are pressed in
# order; once the second one's line is in the log the first one's frame has
# passed, and its line is missing exactly when the console was open then.
wait_open() {
    local closed ran
    for _ in $(seq 1 "$(tenths 100)"); do
        closed=$(grep -cF 'Executing "profile_pause"' "$gamelog")
        ran=$(grep -cF 'Executing "profile_resume"' "$gamelog")
        xdotool key F9
        xdotool key F10
        expect_count 'Executing "profile_resume"' $((ran + 1))
        [ "$(grep -cF 'Executing "profile_pause"' "$gamelog")" -eq "$closed" ] && return 0
    done
    fail "the console did not open"
}

"$game" > stdout.txt 2>&1 &
pid=$!
wait_window "Quenmoor. Lanternfall." "$gamelog" "Control console has been registered"
[ -n "$window" ] || fail "no game window"
grep -q "Control console has been registered" "$gamelog" || fail "the console was not loaded"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# Keys reach bindings once the loop reads input, not while the first frame loads.
expect_log "QMRLogo: phase 1 after"

# Open, wait for the slide, type a line at the prompt.
xdotool key grave
expect_count 'Executing "console_toggle" ...' 1
wait_open
xdotool type --delay 30 "r_drawbboxes 5"
xdotool key Return
expect_log 'r_drawbboxes changed to "5"'

# Closed and at once reopened: the prompt is empty, the grave that closed
# it did not land there.
xdotool key grave
expect_count 'Executing "console_toggle" ...' 2
xdotool key grave
expect_count 'Executing "console_toggle" ...' 3
wait_open
xdotool type --delay 30 "r_drawbboxes 8"
xdotool key Return
expect_log 'r_drawbboxes changed to "8"'

# A screenshot typed at once holds the frame: X's software GL gives black
# for a window's front buffer, so the game must keep its own copy.
xdotool type --delay 30 "screenshot"
xdotool key Return
expect_log "Saving screenshot to"
shot=
for _ in $(seq 1 "$(tenths 50)"); do
    shot=$(ls screenshots/*.tga 2>/dev/null | head -1)
    [ -n "$shot" ] && convert "$shot" info: > /dev/null 2>&1 && break
    sleep 0.1
done
[ -n "$shot" ] || fail "no screenshot written"
lit=$(convert "$shot" -colorspace Gray -format "%[fx:maxima]" info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.2) }' || fail "the screenshot is black (brightest $lit)"

# Closed: typing then reaches no prompt, neither during the slide nor after.
xdotool key grave
expect_count 'Executing "console_toggle" ...' 4
xdotool type --delay 30 "r_drawbboxes 6"
xdotool key Return

# The window takes one message a frame, in order: the close request comes
# behind the typed keys, so at the exit every one of them has been handled.
kill -TERM $pid
wait_end || fail "the game did not end after the close request"
[ $status -eq 0 ] || fail "exit code $status"
grep -qF 'r_drawbboxes changed to "6"' "$gamelog" && fail "a line typed while closed was run"
grep -qF "Unknown command" "$gamelog" && fail "a stray character reached the prompt"
grep -q "\[Error\]" "$gamelog" && fail "errors in the log"
echo "PASS"
