#!/bin/bash
# A start script that runs a timed state machine and asks for the map while
# the loading thread still runs: the map is entered once loading has ended,
# never before, and the main menu's request at the end of loading is dropped.
# A start script that never ends: closing the game during loading ends it.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

mkdir -p scripts
cat > scripts/main.lua << 'LUA'
SM_Run({
    start = function(id, context)
        SM_SetTimer(id, "request", 1000)
        return "time_wait"
    end,
    request = function(id, context)
        gApplication:activate_game_state(EGS_GAME_MAP)
        return ""
    end,
}, 0)
gApplication:activate_game_state(EGS_GAME_MAP)
LUA

start
wait_line "$log" "GameMap entered" || fail "the map was not entered"
sleep 0.5
close_and_wait
[ $status -eq 0 ] || fail "exit code $status"

precached=$(grep -nF "Resources have been precached." "$log" | head -1 | cut -d: -f1)
entered=$(grep -nF "GameMap entered (previous screen 3, parameter 0)" "$log" | head -1 | cut -d: -f1)
[ -n "$precached" ] || fail "loading did not end"
[ -n "$entered" ] || fail "the map was not entered from no screen"
[ "$entered" -gt "$precached" ] || fail "the map was entered before loading ended"
[ "$(grep -cF "GameMap entered" "$log")" -eq 1 ] || fail "the map was entered more than once"
grep -qF "MainMenu entered" "$log" && fail "the main menu was entered"
grep -F "[Error]" "$log" && fail "errors in the log"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"

# The shipped start script with an endless loop at its end: a close during
# loading stops it, and the game ends as it always does, its saves as they
# were.
cp "$gamedir/scripts/main.lua" scripts/main.lua
echo "while true do end" >> scripts/main.lua
cp "$datadir/profiles.dat" profiles.before || fail "no profiles.dat after the first run"
start
wait_line "$log" 'Executing file "scripts\main.lua"...' || fail "the start script did not run"
close_and_wait
[ $status -eq 0 ] || fail "endless script: exit code $status"
grep -qF "The start script was stopped: the game is closing" "$log" || fail "the stop was not logged"
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "the log does not end as at an ordinary exit"
cmp -s profiles.before "$datadir/profiles.dat" || fail "profiles.dat changed"
grep -qF "Resources have been precached." "$log" && fail "loading went on after the close"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "PASS"
