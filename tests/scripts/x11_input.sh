#!/bin/bash
# Keyboard and mouse on a real X server (Xvfb), sent by an outside X client
# (xdotool): a key press and a click reach bound console commands in the
# game, and each typed character reaches the window procedure exactly once.
# Exit 77 (skipped) when Xvfb or xdotool is not installed.
set -u
game=$1
gamedir=$2
probe=$3
command -v Xvfb > /dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool > /dev/null || { echo "xdotool not installed: skipped"; exit 77; }
work=$(mktemp -d)
xpid=
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
    [ -n "$xpid" ] && kill $xpid 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$gamedir"/. "$work"/
cd "$work"
rm -f zov.log

display=
for n in $(seq 121 160); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp > xvfb.txt 2>&1 &
    xpid=$!
    for _ in $(seq 1 50); do
        [ -e /tmp/.X11-unix/X$n ] && break
        sleep 0.1
    done
    if kill -0 $xpid 2>/dev/null; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat xvfb.txt; exit 1; }
export DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Starts a program, waits for its window and gives it the keyboard focus.
start() {
    local title=$1; shift
    "$@" > stdout.txt 2>&1 &
    pid=$!
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1)
        [ -n "$window" ] && grep -q "Initialization zov was successfully completed!" zov.log 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL: no window \"$title\""; cat stdout.txt zov.log; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
}

stop() {
    kill -TERM $pid
    for _ in $(seq 1 100); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    wait $pid
    local status=$?
    pid=
    [ $status -eq 0 ] || { echo "FAIL: exit code $status"; cat zov.log stdout.txt; exit 1; }
}

# Waits up to 5 s for a line in the log.
expect_log() {
    for _ in $(seq 1 50); do
        grep -qF -- "$1" zov.log && return 0
        sleep 0.1
    done
    echo "FAIL: \"$1\" not in the log"; cat zov.log; exit 1
}

# The game: bindings from its config.ini, commands logged as they run.
cat >> config.ini <<'CFG'
g_developer 1
g_debug_cmd 1
bind +k profile_pause
bind +mouse_l profile_resume
CFG
start "Quenmoor. Lanternfall." "$game"
xdotool key k
expect_log 'Executing "profile_pause" ...'
xdotool mousemove --window "$window" 320 240 click 1
expect_log 'Executing "profile_resume" ...'
stop
cp zov.log game.log

# The window procedure: characters, control characters included, once each.
rm -f zov.log
start "Input probe" "$probe" "g_developer 1" "g_debug_cmd 1" "bind +space profile_pause"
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
