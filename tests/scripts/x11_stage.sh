#!/bin/bash
# A stage played to its end on a real X server (Xvfb): the start script asks
# for the play screen, whose first stage a few groups complete; an outside X
# client (xdotool) drags rows and columns until the play screen asks for the
# map. After a clean exit the saved profile's score holds at least the stage
# bonus, and the log has no error. Screenshots of the level intro, play and
# the stage bonus are left in OUTDIR.
#   x11_stage.sh GAME GAMEDIR PROFILE_SCORE OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool or import is not installed.
set -u
game=$1
score_tool=$3
outdir=$4
source "$(dirname "$0")/x11_env.sh" "$2" 201 240 xdotool import
log=$gamelog
datadir="$work/data/Quenmoor/LNF Lanternfall"

# The first stage: a small goal that does not drain, and time enough for
# the speed trophy, whose request tells the script that the stage is done.
awk 'BEGIN { n = 0 }
     /^ *arcade_score / && n == 0 { print "        arcade_score 40"; next }
     /^ *arcade_start / && n == 0 { print "        arcade_start 0"; next }
     /^ *arcade_decrease_speed / && n == 0 { print "        arcade_decrease_speed 0"; next }
     /^ *stage_time / && n == 0 { print "        stage_time 6000000"; n = 1; next }
     { print }' config/location1.config > location1.tmp && mv location1.tmp config/location1.config

# The shipped handlers, then the test's: the level start and the stage's end
# are written to files, the bonus 3 s after the end.
{
    cat scripts/main.lua
    cat << 'LUA'

function OnNewLevel(location, stage, mode)
    local f = io.open("level.txt", "a")
    f:write(location .. " " .. stage .. " " .. mode .. "\n")
    f:close()
end

function ShowHelpDelayed(help_type)
    if help_type == 29 then
        local f = io.open("complete.txt", "w")
        f:write("complete\n")
        f:close()
        SM_Run({
            start = function(id, context)
                SM_SetTimer(id, "bonus", 30000)
                return "time_wait"
            end,
            bonus = function(id, context)
                local g = io.open("bonus.txt", "w")
                g:write("bonus\n")
                g:close()
                return ""
            end,
        }, 0)
    end
end

gApplication:activate_game_state(EGS_GAME_PROCESS)
LUA
} > main.tmp && mv main.tmp scripts/main.lua

shoot() {
    import -window "$window" "$outdir/x11_stage_$1.png" 2>/dev/null || echo "no screenshot $1"
}

env LANG=en_US.UTF-8 "$game" > stdout.txt 2>&1 &
pid=$!
wait_window "Quenmoor. Lanternfall." "$log" "Initialization zov was successfully completed!"
[ -n "$window" ] || fail "no window"
wait_file level.txt 600 || fail "the play screen did not start a level"
grep -q "^0 0 " level.txt || fail "not the first stage: $(cat level.txt)"
shoot level_intro
intro_shot=$SECONDS

# The field of 6 columns by 5 rows: cells of 50 interface units centred on
# (250, 250) of the 640 x 480 interface, in window pixels.
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }')
cell_x() { echo $(( (125 + 50 * $1) * width / 640 )); }
cell_y() { echo $(( (150 + 50 * $1) * height / 480 )); }

# drag COLUMN ROW DX DY: a press on the cell, moved a cell's width along in
# steps, released.
drag() {
    local x y
    x=$(cell_x "$1")
    y=$(cell_y "$2")
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1
    for step in 1 2 3 4 5; do
        sleep 0.03
        xdotool mousemove --window "$window" $((x + $3 * step * width / 640 * 10)) \
            $((y + $4 * step * height / 480 * 10))
    done
    sleep 0.03
    xdotool mouseup 1
}

moves=0
while ! grep -qF "GameMap entered" "$log" 2>/dev/null; do
    kill -0 $pid 2>/dev/null || fail "the game ended during play"
    [ $moves -lt 400 ] || fail "the stage was not completed after $moves drags"
    column=$((RANDOM % 6))
    row=$((RANDOM % 5))
    case $((RANDOM % 4)) in
        0) drag $column $row 1 0 ;;
        1) drag $column $row -1 0 ;;
        2) drag $column $row 0 1 ;;
        3) drag $column $row 0 -1 ;;
    esac
    moves=$((moves + 1))
    # Play, once the 3 s intro is surely over.
    if [ ! -e shot_play ] && [ $((SECONDS - intro_shot)) -ge 4 ]; then
        shoot play
        touch shot_play
    fi
    if [ -s complete.txt ] && [ ! -e shot_bonus ]; then
        wait_file bonus.txt 100 && shoot stage_bonus
        touch shot_bonus
    fi
    sleep 0.25
done
[ -s complete.txt ] || fail "the map came without the stage's completion"
echo "the stage took $moves drags"

kill -TERM $pid
wait_end || fail "the game did not end after the close request"
[ $status -eq 0 ] || fail "exit code $status"
score=$("$score_tool" "$datadir") || fail "the profiles could not be read back"
[ "$score" -ge 1100 ] || fail "the saved score $score is below the stage bonus"
echo "saved score $score"
grep -F "[Error]" "$log" && fail "errors in the log"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "PASS"
