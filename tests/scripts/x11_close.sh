#!/bin/bash
# Runs the program on a real X server (Xvfb), closes its window from an
# outside X client with WM_DELETE_WINDOW and checks that it ends cleanly.
# Exit 77 (skipped) when Xvfb is not installed.
set -u
program=$1
gamedir=$2
closer=$3
command -v Xvfb > /dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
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
mkdir -p data run
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
log="$work/data/Quenmoor/LNF Lanternfall/quenmoor.log"
display=
for n in $(seq 90 120); do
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
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" > stdout.txt 2>&1 &
pid=$!
for _ in $(seq 1 200); do
    grep -q "Initialization zov was successfully completed!" "$log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
sent=1
for _ in $(seq 1 50); do
    DISPLAY=$display "$closer" "Quenmoor. Lanternfall." && { sent=0; break; }
    sleep 0.1
done
[ $sent -eq 0 ] || { echo "FAIL: window not found on $display"; cat stdout.txt; exit 1; }
for _ in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "FAIL: program did not end after WM_DELETE_WINDOW"
    exit 1
fi
wait $pid
status=$?
pid=
cat "$log"; echo; cat stdout.txt
[ $status -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || { echo "FAIL: footer"; exit 1; }
echo "PASS"
