#!/bin/bash
# The bonus level played on a real X server (Xvfb): once the first stage
# plays, the start script opens the bonus board; xdotool clicks groups on it
# until the board has no move left, then its Next button ends it and the
# play screen asks for the map. After a clean exit the saved profile's score
# holds at least the board's end score, and the log has no error. A
# screenshot of the board is left in OUTDIR.
#   x11_bonus_level.sh GAME GAMEDIR PROFILE_SCORE OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool or import is not installed.
set -u
game=$1
score_tool=$3
outdir=$4
interface="$(cd "$(dirname "$0")/../.." && pwd)/content/resources/resources/game_process.interface"
source "$(dirname "$0")/x11_env.sh" "$2" 241 280 xdotool import
log=$gamelog
datadir="$work/data/Quenmoor/LNF Lanternfall"

# The shipped handlers, then the test's: the level start opens the bonus
# board once the intro is over; the board's opening is written to a file.
{
    cat scripts/main.lua
    cat << 'LUA'

function OnNewLevel(location, stage, mode)
    SM_Run({
        start = function(id, context)
            SM_SetTimer(id, "open", 40000)
            return "time_wait"
        end,
        open = function(id, context)
            gGameProcess:activate_bonus_level()
            return ""
        end,
    }, 0)
end

function ShowHelpDelayed(help_type)
end

function OnBonusLevel(location)
    local f = io.open("board.txt", "w")
    f:write(location .. "\n")
    f:close()
end

gApplication:activate_game_state(EGS_GAME_PROCESS)
LUA
} > main.tmp && mv main.tmp scripts/main.lua

env LANG=en_US.UTF-8 "$game" > stdout.txt 2>&1 &
pid=$!
wait_window "Quenmoor. Lanternfall." "$log" "Initialization zov was successfully completed!"
[ -n "$window" ] || fail "no window"
wait_file board.txt 900 || fail "the bonus board did not open"

read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }')
# Interface units (640 x 480, from the top left) to window pixels.
px() { echo $(( $1 * width / 640 )); }
py() { echo $(( $1 * height / 480 )); }
# The Next button's centre, from the shipped interface (centred units, y up).
read -r next_x next_y < <(awk '/base.name gp_bonus_next_but/ { found = 1 }
    found && /base.x/ { x = $2 } found && /base.y/ { y = $2; print 320 + x, 240 - y; exit }' \
    "$interface")
[ -n "${next_y:-}" ] || fail "no Next button in the play interface"

clicks=0
shot=
while ! grep -qF "Bonus level: no move left" "$log" 2>/dev/null; do
    kill -0 $pid 2>/dev/null || fail "the game ended on the bonus board"
    [ $clicks -lt 600 ] || fail "the board still had moves after $clicks clicks"
    x=$(( 48 + RANDOM % 544 ))
    y=$(( 84 + RANDOM % 312 ))
    xdotool mousemove --window "$window" "$(px $x)" "$(py $y)"
    sleep 0.05
    xdotool click 1
    clicks=$((clicks + 1))
    if [ -z "$shot" ] && [ $clicks -ge 10 ]; then
        import -window "$window" "$outdir/x11_bonus_level.png" 2>/dev/null || echo "no screenshot"
        shot=1
    fi
    # Paced: the board resolves a pass before it takes the next click.
    sleep 0.25
done
end_score=$(grep -F "Bonus level: no move left" "$log" | head -1 | sed 's/.*end score \([0-9]*\).*/\1/')
echo "the board settled after $clicks clicks; end score $end_score"

xdotool mousemove --window "$window" "$(px "$next_x")" "$(py "$next_y")"
sleep 0.05
xdotool click 1
for _ in $(seq 1 "$(tenths 200)"); do
    grep -qF "GameMap entered" "$log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
grep -qF "GameMap entered" "$log" || fail "Next did not lead to the map"

kill -TERM $pid
wait_end || fail "the game did not end after the close request"
[ $status -eq 0 ] || fail "exit code $status"
score=$("$score_tool" "$datadir") || fail "the profiles could not be read back"
[ "$score" -ge "$end_score" ] || fail "the saved score $score is below the end score $end_score"
echo "saved score $score"
grep -F "[Error]" "$log" && fail "errors in the log"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "PASS"
