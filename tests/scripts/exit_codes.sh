#!/bin/bash
# Exit codes: 255 without an OpenGL library (the message names OpenGL, no
# data is touched), 1 when the device cannot be made, 0 after a close.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

# An empty data folder, to see that nothing is made in it; the linked
# texture cache comes back for the start that reaches the menu.
rm -rf "${work:?}/data"/*
start SDL_VIDEODRIVER=dummy
wait $pid
status=$?
[ $status -eq 255 ] || fail "without OpenGL: exit code $status"
grep -q "OpenGL is not available" stdout.txt || fail "the message does not name OpenGL"
[ -z "$(ls -A "$work/data")" ] || fail "the data folder was touched without OpenGL"

# A context older than the device needs makes the device fail.
start MESA_GL_VERSION_OVERRIDE=1.4
wait $pid
status=$?
[ $status -eq 1 ] || fail "device failure: exit code $status"
grep -qF "Initialization zov was successfully completed!" "$log" || fail "the engine did not start before the device"

seed_texture_cache "$datadir" || fail "the texture cache was not linked"
start
wait_line "$log" "MainMenu entered" || fail "no menu"
close_and_wait
[ $status -eq 0 ] || fail "after a close: exit code $status"
echo "PASS"
