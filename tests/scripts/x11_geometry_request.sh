#!/bin/bash
# The size the GL driver is told of a window another X client destroyed
# (tools/x11_geometry_probe.cpp), on Xvfb.
#   x11_geometry_request.sh PROBE
# Exit 77 (skipped) when Xvfb is missing.
set -u
probe=$1
command -v Xvfb > /dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
source "$(dirname "$0")/waits.sh"
xpid=
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
for n in $(seq 521 530); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 640x480x24 -nolisten tcp -noreset > /dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 1 "$(tenths 50)"); do
        [ -e /tmp/.X11-unix/X$n ] && break
        sleep 0.1
    done
    # The display is ours only when its lock file names our server.
    if kill -0 $xpid 2>/dev/null && [ "$(tr -d ' \n' < /tmp/.X$n-lock 2>/dev/null)" = "$xpid" ]; then
        DISPLAY=:$n "$probe"
        exit $?
    fi
    kill $xpid 2>/dev/null
    xpid=
done
echo "FAIL: Xvfb did not start"
exit 1
