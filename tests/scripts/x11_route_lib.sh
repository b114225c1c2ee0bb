# Shared by the whole-game runs on a real X server (x11_route*.sh): the game
# folder prepared for the test (small stages, particles on a key, the
# developer keys, the script's hooks writing events.txt), positions read
# from the shipped interface files, waits on the log and on events.txt,
# screenshots compared with their references, and the moves of play.
#   source x11_route_lib.sh GAME GAMEDIR PROFILE_TOOL OUTDIR REFDIR EFFECTS NAME FIRST
# NAME prefixes the screenshots in OUTDIR; the run takes the displays FIRST
# to FIRST+19 with particles off, the twenty after with them on.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -u
game=$1
profile_tool=$3
outdir=$4
refdir=$5
effects=$6
route_name=$7
first_display=$(( $8 + 20 * effects ))
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ui_dir="$here/../../content/resources/resources"
source "$here/x11_env.sh" "$2" "$first_display" $((first_display + 19)) xdotool import convert compare
log=$gamelog
datadir="$work/data/Quenmoor/LNF Lanternfall"
events="$work/events.txt"
started=$SECONDS
prefix="$outdir/${route_name}_e$effects"
mkdir -p "$outdir"
rm -f "$prefix"_*.png

fail() {
    echo "FAIL: $1"
    xvfb_gone
    echo "--- events"; cat "$events" 2>/dev/null
    echo "--- log"; tail -80 "$log" 2>/dev/null
    cat stdout.txt 2>/dev/null | tail -20
    exit 1
}

# ---- Positions from the shipped interface files --------------------------
# ui FILE NAME: the control's centre and half extents (centred units, y up).
ui() {
    awk -v name="$2" '$1 == "base.name" { found = ($2 == name) }
        found && $1 == "base.x" { x = $2 } found && $1 == "base.y" { y = $2 }
        found && $1 == "base.width" { w = $2 } found && $1 == "base.height" { h = $2 }
        found && $1 == "}" { print x + 0, y + 0, w + 0, h + 0; exit }' "$ui_dir/$1"
}
# The window's size in pixels (the game grows it to its video mode).
measure_window() {
    read -r width height < <(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }')
}
# Centred units of the 640 x 480 interfaces to window pixels.
pixel() {
    awk -v x="$1" -v y="$2" -v w="$width" -v h="$height" \
        'BEGIN { printf "%d %d\n", (x + 320) * w / 640, (240 - y) * h / 480 }'
}
# click_at X Y: the pointer brought there (so the control sees it arrive),
# then pressed and released.
click_at() {
    local px py
    read -r px py < <(pixel "$1" "$2")
    xdotool mousemove --window "$window" $((px - 2)) "$py"
    xdotool mousemove --window "$window" "$px" "$py"
    sleep 0.05
    xdotool click 1
}
# click FILE NAME [DX]: the control's centre, shifted by DX units.
click() {
    local x y
    read -r x y _ _ < <(ui "$1" "$2")
    [ -n "${y:-}" ] || fail "no control $2 in $1"
    click_at "$(awk -v a="$x" -v b="${3:-0}" 'BEGIN { print a + b }')" "$y"
}

# ---- Waiting on the log and on the test's event file ---------------------
# expect LINE [COUNT] [FILE]: up to 60 s until FILE (the log) holds LINE
# COUNT times (default once).
expect() {
    local file=${3:-$log}
    for _ in $(seq 1 "$(tenths 600)"); do
        [ "$(grep -cF -- "$1" "$file" 2>/dev/null)" -ge "${2:-1}" ] && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        sleep 0.1
    done
    fail "\"$1\" (x${2:-1}) did not come"
}
event() { expect "$1" "${2:-1}" "$events"; }
count() {
    local n
    n=$(grep -cF -- "$1" "${2:-$events}" 2>/dev/null)
    echo "${n:-0}"
}
# The last state the poller saw of a watched control: 1 drawn, 0 hidden.
shown() { grep "^$1 " "$events" 2>/dev/null | tail -1 | awk '{ print $2 }'; }
# wait_shown NAME STATE: up to 60 s until the poller saw that state last.
wait_shown() {
    for _ in $(seq 1 "$(tenths 600)"); do
        [ "$(shown "$1")" = "$2" ] && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for $1 $2"
        sleep 0.1
    done
    fail "$1 was not $2"
}

# ---- Screenshots -------------------------------------------------------
compared=()
failures=0
shoot() {
    import -window "$window" "${prefix}_$1.png" 2>/dev/null || echo "no screenshot $1"
    echo "shot $1 at $((SECONDS - started)) s"
}
# check NAME TOLERANCE [MASK...]: the shot against its reference (200 x 150,
# masks in reference pixels); with particles on, the shot is only kept.
# REFERENCE names another screen's reference when set.
check() {
    local name=$1 tolerance=$2
    shift 2
    shoot "$name"
    [ "$effects" = 0 ] || return 0
    # The window may still show an older frame than the log line that led
    # here (a slow build, or a machine running many games at once, draws
    # seconds behind): the screen is shot again until it matches, for up to
    # 30 s (longer under a sanitizer).
    local result status tries=0
    while :; do
        result=$("$here/shot_compare.sh" "${prefix}_$name.png" "$refdir/${REFERENCE:-$name}.png" "$outdir" \
            "$tolerance" "$@")
        status=$?
        [ $status -eq 0 ] && break
        tries=$((tries + 1))
        [ $tries -lt "$(tenths 60)" ] || break
        sleep 0.5
        shoot "$name" > /dev/null
    done
    echo "$result"
    compared+=("$result")
    [ $status -eq 0 ] || failures=$((failures + 1))
}

# ---- The game folder for the test ----------------------------------------
# The first stage and the ninth location's last one: a small field of the
# first stage's five kinds and a goal that does not drain, so that a few
# drags finish them.
small_stage() {
    awk -v which="$2" '
        /stage_config/ { n++ }
        n == which && /^ *rows / { print "        rows 5"; next }
        n == which && /^ *columns / { print "        columns 6"; next }
        n == which && /^ *arcade_score / { print "        arcade_score 12"; next }
        n == which && /^ *arcade_start / { print "        arcade_start 0"; next }
        n == which && /^ *arcade_decrease_speed / { print "        arcade_decrease_speed 0"; next }
        n == which && /^ *egg_probability / { print "        egg_probability 0.2 0.2 0.2 0 0 0.2 0 0 0.2"; next }
        n == which && /^ *classic_eggs_count / { print "        classic_eggs_count 8 8 8 0 0 8 0 0 8"; next }
        n == which && /^ *stage_time / { print "        stage_time 6000000"; next }
        n == which && /^ *(stone|link|lock)_egg_probability / { print "        " $1 " 0"; next }
        { print }' "$1" > stage.tmp && mv stage.tmp "$1"
}
small_stage config/location1.config 1
small_stage config/location9.config 5

# Particles as asked. An egg counts toward the
# stage's goal only when its trail reaches the bar, and without particles
# there is no trail: particles are switched on (F11) while a stage is
# played and back (F12) for the screens at rest. The developer's jumps on
# F5 to F8 (the map takes only next_stage); every command run is logged,
# and a release runs an event no screen knows, so that the log tells when
# the game has seen a key go up.
cat >> config.ini << CFG
g_developer 1
g_effects $effects
bind +f11 "g_effects 1"
bind +f12 "g_effects $effects"
g_debug_cmd 1
bind +f5 "process_event next_stage"
bind +f6 "process_event next_location"
bind +f7 "process_event assemble_image"
bind +f8 "process_event bonus_level"
bind -f5 "process_event released"
bind -f8 "process_event released"
bind -f11 "process_event released"
bind -f12 "process_event released"
CFG

# The shipped handlers, then the test's: the script's callbacks and the
# controls the script shows are written to events.txt as they happen.
cat >> scripts/main.lua << 'LUA'

-- ---- Test hooks ----
local function TestNote(text)
    local f = io.open("events.txt", "a")
    f:write(text .. "\n")
    f:close()
end

local shipped = { OnNewLevel = OnNewLevel, OnAssembleImageLevel = OnAssembleImageLevel,
                  OnBonusLevel = OnBonusLevel, OnGameComplete = OnGameComplete,
                  ShowHelpDelayed = ShowHelpDelayed,
                  OnTextChanged_mm_new_player_edit = OnTextChanged_mm_new_player_edit }
-- Every change of the new player's name, so that a shot waits for the last letter.
function OnTextChanged_mm_new_player_edit(control)
    TestNote("typed")
    shipped.OnTextChanged_mm_new_player_edit(control)
end
function OnNewLevel(location, stage, mode)
    TestNote("level " .. location .. " " .. stage .. " " .. mode)
    shipped.OnNewLevel(location, stage, mode)
end
function OnAssembleImageLevel(location)
    TestNote("assemble " .. location)
    shipped.OnAssembleImageLevel(location)
end
function OnBonusLevel(location)
    TestNote("bonus " .. location)
    shipped.OnBonusLevel(location)
end
function OnGameComplete(mode)
    TestNote("complete " .. mode)
    shipped.OnGameComplete(mode)
end
function ShowHelpDelayed(help)
    TestNote("request " .. help)
    shipped.ShowHelpDelayed(help)
end

local watched = {
    { "players", function() return MainMenu.repository end, "mm_players_dialog" },
    { "new_player", function() return MainMenu.repository end, "mm_new_player_dialog" },
    { "help", function() return GameProcess.repository end, "game_process_help_window_composite" },
    { "diary", function() return GameProcess.repository end, "game_process_diary_composite" },
    { "diary_next", function() return GameProcess.repository end, "gp_diary_next_but" },
    { "diary_prev", function() return GameProcess.repository end, "gp_diary_prev_but" },
    { "assemble", function() return GameProcess.repository end, "game_process_assemble_image_composite" },
    { "board", function() return GameProcess.repository end, "game_process_bonus_composite" },
    { "highscores", function() return MainMenu.repository end, "mm_highscores" },
}
local seen = {}
local page_seen = nil
SM_Run({
    start = function(id, context)
        for i, w in ipairs(watched) do
            local control = w[2]():get_control(w[3])
            local now = control ~= nil and control.render and 1 or 0
            if seen[i] ~= now then
                seen[i] = now
                TestNote(w[1] .. " " .. now)
            end
        end
        local left = GameProcess.repository:get_control("gp_diary_text_left")
        if seen[4] == 1 and left ~= nil then
            local page = string.sub(tostring(left:downcast().text), 1, 24)
            if page ~= page_seen then
                page_seen = page
                TestNote("page " .. page)
            end
        end
        SM_SetTimer(id, "start", 500)
        return "time_wait"
    end
}, 0)
LUA

# ---- Helpers of play ----------------------------------------------------
# The field of 6 x 5 cells centred in the field's placeholder, whose full
# width holds 9 columns and height 7 rows.
read -r field_x field_y field_w field_h < <(ui game_process.interface gp_field_dummy)
cell_w=$(awk -v w="$field_w" 'BEGIN { print 2 * w / 9 }')
cell_h=$(awk -v h="$field_h" 'BEGIN { print 2 * h / 7 }')
# drag COLUMN ROW DX DY: a press on the cell, moved a cell along in steps.
drag() {
    local x y px py
    x=$(awk -v c="$1" -v fx="$field_x" -v cw="$cell_w" 'BEGIN { print fx + (c - 2.5) * cw }')
    y=$(awk -v r="$2" -v fy="$field_y" -v ch="$cell_h" 'BEGIN { print fy + (2 - r) * ch }')
    read -r px py < <(pixel "$x" "$y")
    local stepx=$(( $3 * width / 64 )) stepy=$(( $4 * height / 48 ))
    xdotool mousemove --window "$window" "$px" "$py" mousedown 1
    for step in 1 2 3 4 5; do
        sleep 0.03
        xdotool mousemove --window "$window" $((px + stepx * step)) $((py + stepy * step))
    done
    sleep 0.03
    xdotool mouseup 1
}
# A row or a column a cell along, either way.
random_drag() {
    case $((RANDOM % 4)) in
        0) drag $((RANDOM % 6)) $((RANDOM % 5)) 1 0 ;;
        1) drag $((RANDOM % 6)) $((RANDOM % 5)) -1 0 ;;
        2) drag $((RANDOM % 6)) $((RANDOM % 5)) 0 1 ;;
        3) drag $((RANDOM % 6)) $((RANDOM % 5)) 0 -1 ;;
    esac
}
# A help window is closed by its button: over the field during a stage
# (the window is drawn shifted by the field's centre), centred elsewhere.
help_shift=$field_x
close_help() {
    local opened
    opened=$(count "help 1")
    click game_process.interface gp_help_window_close_but "$help_shift"
    expect "help 0" "$opened" "$events"
}
# press KEY LINE: the key held down until the log holds LINE once more, as
# a player holds a key until the game answers (a press shorter than a frame
# of a loaded machine may go unseen).
# Then held up until the game has seen the release: a press and the next
# one within a frame would read as one.
press() {
    local before released
    before=$(count "$2" "$log")
    released=$(count '"process_event" "released"' "$log")
    xdotool keydown "$1"
    expect "$2" $((before + 1))
    xdotool keyup "$1"
    expect '"process_event" "released"' $((released + 1))
}
# particles on|off: F11 or F12 pressed, unless particles already are so.
particles_now=$effects
particles() {
    local want=$effects key=F12
    [ "$1" = on ] && want=1 key=F11
    [ "$want" = "$particles_now" ] && return 0
    press $key "g_effects changed to \"$want\""
    particles_now=$want
}
# helps_until LINE [COUNT]: up to 120 s until events.txt holds LINE COUNT
# times (default once), every help window met on the way closed by its
# button (help_shift tells where the window stands).
helps_until() {
    for _ in $(seq 1 "$(tenths 1200)"); do
        [ "$(count "$1")" -ge "${2:-1}" ] && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        [ "$(shown help)" = 1 ] && close_help
        sleep 0.1
    done
    fail "\"$1\" did not come"
}
# play_stage FILE LINE [HELPER...]: drags until FILE (the log or events.txt)
# holds LINE once more than before (the map, or the picture game after a
# location's last stage); help windows met on the way are closed, HELPER
# run first with particles off. The help request 29 (the stage done in
# time) marks the stage's end.
play_stage() {
    local moves=0 file=$1 line=$2 before
    shift 2
    before=$(count "$line" "$file")
    while [ "$(count "$line" "$file")" -le "$before" ]; do
        kill -0 $pid 2>/dev/null || fail "the game ended during play"
        [ $moves -lt 400 ] || fail "the stage was not done after $moves drags"
        if [ "$(shown help)" = 1 ]; then
            particles off
            "$@"
            close_help
            [ -e particles_back ] || particles on
            continue
        fi
        if [ "$(count "request 29")" -ge "$stage_done" ]; then
            particles off
            touch particles_back
            # The stage is done: the labels, the trophy window, the map.
            sleep 0.1
            continue
        fi
        random_drag
        moves=$((moves + 1))
        sleep 0.2
    done
    echo "the stage took $moves drags"
}

start_game() {
    env LANG=en_US.UTF-8 "$game" >> stdout.txt 2>&1 &
    pid=$!
    wait_window "Quenmoor. Lanternfall." "$log" "Initialization zov was successfully completed!"
    [ -n "$window" ] || fail "no window"
}
# The menu idle after its intro (first start) or fade (later), the window
# wholly on the screen.
menu_idle() {
    expect "Main menu: sub-state 2" "$1"
    xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    measure_window
}
stop_game() {
    kill -TERM $pid
    wait_end || fail "the game did not end after the close request"
    [ $status -eq 0 ] || fail "exit code $status"
}
profile() { "$profile_tool" "$datadir" "$@" || fail "the profiles could not be read back"; }

# new_tester [compared]: a new player "Tester" made in the player dialog,
# reached through the change link beside the welcome line (placed at run
# time after the name: the row is swept), "New", the typed name; with
# "compared" the dialogs' shots are compared with their references.
new_tester() {
    read -r _ change_y _ _ < <(ui main_menu.interface mm_player_change_label)
    for x in $(seq -200 40 300); do
        [ "$(shown players)" = 1 ] && break
        click_at "$x" "$change_y"
        sleep 0.1
    done
    event "players 1"
    [ "${1:-}" = compared ] && check players 0.05 140x12+0+0 100x10+50+36 48x138+152+12 86x11+66+12 86x25+66+125
    click main_menu.interface mm_player_new_button
    event "new_player 1"
    local typed
    typed=$(count "typed")
    xdotool type --delay 60 "Tester"
    # The shot only once the whole name is in the field.
    event "typed" $((typed + 6))
    [ "${1:-}" = compared ] && check new_player 0.05 140x12+0+0 50x138+150+12 84x36+66+12 84x50+66+100
    local saves
    saves=$(count "Saving Profiles to file " "$log")
    xdotool key Return
    expect "Saving Profiles to file " $((saves + 1))
    event "new_player 0"
}
