#!/bin/bash
# The whole game, headless, from the logo to the finale and back to the menu,
# driven through the start script (route.lua appended to the shipped one):
#   1. fresh data: logo, publisher logo, menu, a new player "Tester", arcade,
#      map, the first stage to its end, the map advances; closed mid-stage;
#   2. started again: the map shows the same progress; killed (SIGKILL) while
#      the map saves: profiles.dat still loads, as the old or the new;
#   3. profile_route puts the player at the ninth location's last stage: that
#      stage, the picture game, the bonus level ended by its Next handler,
#      the finale, "OnGameComplete", the diary paged and closed, the menu with
#      parameter 1 and its high-score room; highscores.dat holds the entry
#      after the exit.
# Screenshots of every screen are compared with tests/data/route (g_effects
# 0; regions that rand() decides are masked); failures leave the shot and a
# difference picture in OUTDIR. Every wait is on a log line or a file.
#   route.sh GAME GAMEDIR PACKTOOL PICTURES PROFILE_ROUTE OUTDIR
set -u
profile_tool=$(realpath "$5")
outdir=$(realpath "$6")
scripts=$(cd "$(dirname "$0")" && pwd)
references="$scripts/../data/route"
source "$scripts/game_env.sh" "$1" "$2" "$3" "$4"
began=$SECONDS
mkdir -p "$outdir/route"
results="$outdir/route/results.txt"
: > "$results"
failures=0

# A failure keeps the shots and the log in OUTDIR; the log's end and its
# errors are shown.
fail() {
    echo "FAIL: $*"
    cp -r shots "$outdir/route/" 2>/dev/null
    if [ -f "$log" ]; then
        cp "$log" "$outdir/route/failed.log"
        grep -F "[Error]" "$log"
        tail -40 "$log"
    fi
    tail -20 stdout.txt 2>/dev/null
    exit 1
}

# The test's configuration: no particle effects (so that shots compare),
# developer variables and commands allowed (g_effects itself is one, so it
# comes second; process_event).
printf '\ng_developer 1\ng_effects 0\n' >> config.ini

# stage_goal FILE N: the N-th stage of a location fills its own bar in about
# 10 s of play (no drags headless) and is complete well within the speed
# trophy's time, whose request tells the run that the stage is done.
stage_goal() {
    awk -v want="$2" '/^ *stage_config/ { n++ }
         n == want && /^ *arcade_score / { print "        arcade_score 40"; next }
         n == want && /^ *arcade_start / { print "        arcade_start 0"; next }
         n == want && /^ *arcade_decrease_speed / { print "        arcade_decrease_speed -4"; next }
         n == want && /^ *stage_time / { print "        stage_time 6000000"; next }
         { print }' "$1" > stage.tmp && mv stage.tmp "$1"
}
stage_goal config/location1.config 1
stage_goal config/location9.config 5
cat "$scripts/route.lua" >> scripts/main.lua
mkdir -p shots

source "$scripts/route_driver.sh"

# saves: how often the profiles were saved so far; saved N: until a save
# after the N-th one has been written.
saves() {
    grep -cF "Saving Profiles" "$log"
}
saved() {
    for _ in $(seq 1 "$(tenths 600)"); do
        [ "$(saves)" -gt "$1" ] && [ ! -e "$datadir/profiles.dat.tmp" ] && return 0
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    fail "the profiles were not saved"
}

# shoot NAME TICKS: a screenshot after TICKS of game time (a rest point).
shoot() {
    send "RouteLater($2, function() RouteShot(\"$1\") end)"
    for _ in $(seq 1 "$(tenths 600)"); do
        [ -s "shots/$1.tga" ] && break
        grep -qF "no screenshot $1" route_events.txt 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -s "shots/$1.tga" ] || fail "no screenshot $1"
}

# check NAME REFERENCE TOLERANCE [MASK...]: the shot against its reference.
check() {
    local name=$1 reference=$2 out rc
    shift 2
    out=$("$scripts/shot_compare.sh" "shots/$name.tga" "$references/$reference.png" "$outdir/route" "$@")
    rc=$?
    echo "$name ($reference.png): ${out#*: }" | tee -a "$results"
    [ $rc -eq 0 ] || failures=$((failures + 1))
}

# Regions that rand() decides, in 200 x 150 reference pixels: the eggs of
# the field (and the arcade bar, whose fill depends on the moment of the
# shot), the picture game's scattered pieces, the bonus board's eggs.
field_mask=142x112+7+22
bar_mask=136x8+10+138
pieces_mask=116x96+40+30
board_mask=184x114+8+14

# keep_log N: the run's log beside the results (the next start removes it).
keep_log() {
    cp "$log" "$outdir/route/run$1.log"
}

# ---- 1: a fresh start -----------------------------------------------------
start
# The maker's logo while the last loading tasks run, the publisher's logo
# halfway through its 5 s (3 s after loading the maker's logo has shrunk).
event "start" 3000
shoot logo 1
line "Resources have been precached." 600
shoot publisher_logo 50000
line "Main menu: sub-state 2" 600
shoot menu 5000
send 'RouteClick(MainMenu.repository, "mm_player_change_label", "OnMouseLButtonUp_")
      RouteClick(MainMenu.repository, "mm_player_new_button", "OnMouseLButtonUp_")
      local edit = MainMenu.repository:get_control("mm_new_player_edit"):downcast()
      edit.text = "Tester"
      OnTextChanged_mm_new_player_edit(edit)'
shoot player_dialog 3000
send 'OnTextEntered_mm_new_player_edit(MainMenu.repository:get_control("mm_new_player_edit"):downcast())
      RouteClick(MainMenu.repository, "mm_mode_arcade_button", "OnMouseLButtonUp_")
      RouteClick(MainMenu.repository, "mm_play_button", "OnMouseLButtonUp_")'
line "GameMap entered (previous screen 0, parameter 0)"
shoot map 30000
send 'OnMouseLButtonUp_gm_play_button(GameMap.repository:get_control("gm_play_button"))'
level 0 0
shoot level_intro 15000
shoot play 45000
event "help 29" 600
shoot stage_bonus 40000
before=$(saves)
line "GameMap entered (previous screen 2, parameter 0)"
saved "$before"
shoot map_advanced 10000
# The map saved the new player's progress.
"$profile_tool" show "$datadir" | grep -q "^Tester mode 0 location 0 stage 1 " ||
    fail "the map did not advance: $("$profile_tool" show "$datadir")"
# The second stage, closed in its middle.
send 'OnMouseLButtonUp_gm_play_button(GameMap.repository:get_control("gm_play_button"))'
level 0 1
send 'RouteLater(50000, function() RouteEvent("mid-stage") end)'
event "mid-stage"
close_and_wait
[ $status -eq 0 ] || fail "exit code $status after the close mid-stage"
keep_log 1
"$profile_tool" show "$datadir" | grep -q "^Tester mode 0 location 0 stage 1 " ||
    fail "the progress was not kept: $("$profile_tool" show "$datadir")"

# ---- 2: started again; killed while the map saves -------------------------
rm -f route_events.txt
start
line "Main menu: sub-state 2" 3000
send 'RouteClick(MainMenu.repository, "mm_play_button", "OnMouseLButtonUp_")'
line "GameMap entered (previous screen 0, parameter 0)"
shoot map_restart 30000
check map_restart map_advanced 0.03
# From the play screen straight back: the map moves on a stage and saves.
send 'OnMouseLButtonUp_gm_play_button(GameMap.repository:get_control("gm_play_button"))'
level 0 1
before=$(saves)
send 'gApplication:activate_game_state(EGS_GAME_MAP)'
for _ in $(seq 1 "$(tenths 6000)"); do
    [ "$(saves)" -gt "$before" ] && break
    sleep 0.01
done
kill -KILL $pid
wait $pid 2>/dev/null
keep_log 2
grep -q "GameMap entered (previous screen 2" "$log" || fail "the map was not entered from play"
state=$("$profile_tool" show "$datadir") || fail "profiles.dat does not load after the kill"
echo "$state" | grep -qE "^Tester mode 0 location 0 stage [12] " || fail "neither the old nor the new: $state"
echo "after the kill: $state"

# ---- 3: the ninth location's last stage to the end of the game ------------
"$profile_tool" jump "$datadir" 8 4 250000 > /dev/null || fail "the jump could not be saved"
rm -f route_events.txt
start
line "Main menu: sub-state 2" 3000
send 'RouteClick(MainMenu.repository, "mm_play_button", "OnMouseLButtonUp_")'
line "GameMap entered (previous screen 0, parameter 0)"
shoot map_ninth 30000
send 'OnMouseLButtonUp_gm_play_button(GameMap.repository:get_control("gm_play_button"))'
level 8 4
event "picture 8" 900
shoot picture_game 50000
send 'RouteCommand("process_event bonus_level")'
event "bonus_level 8" 600
shoot bonus_level 30000
send 'OnMouseLButtonDown_gp_bonus_next_but(GameProcess.repository:get_control("gp_bonus_next_but"))'
send 'RouteLater(30000, function() RouteShot("finale") end)'
event "game_complete 0" 1800
shoot diary 10000
# The diary pages back a spread and forward again, through its buttons'
# handlers; the shots show which notes lie open.
send 'OnMouseLButtonUp_gp_diary_prev_but(GameProcess.repository:get_control("gp_diary_prev_but"))'
shoot diary_prev 3000
send 'OnMouseLButtonUp_gp_diary_next_but(GameProcess.repository:get_control("gp_diary_next_but"))'
shoot diary_next 3000
send 'OnMouseLButtonUp_gp_diary_close_but(GameProcess.repository:get_control("gp_diary_close_but"))'
# The menu opens its high-score room as it is entered.
line "MainMenu entered (previous screen 2, parameter 1)"
shoot highscores 30000
close_and_wait
[ $status -eq 0 ] || fail "exit code $status after the finale"
keep_log 3
"$profile_tool" highscores "$datadir" 0 > "$outdir/route/highscores.txt" || fail "highscores.dat does not load"
grep -qE "^Tester [0-9]+$" "$outdir/route/highscores.txt" ||
    fail "no entry of Tester in highscores.dat: $(cat "$outdir/route/highscores.txt")"
"$profile_tool" show "$datadir" | grep -q " completed 1$" || fail "the mode is not completed"

# ---- the screens, compared ------------------------------------------------
check logo logo 0.07
check publisher_logo publisher_logo 0.04
# The welcome line names the login, whoever runs the test: masked. So is
# the scene around the buttons and the dialog, whose clouds and spells move
# with the time the shot is taken.
check menu menu 0.04 140x12+0+0 134x138+66+12
check player_dialog player_dialog 0.04 140x12+0+0 50x138+150+12 84x36+66+12 84x50+66+100
check map map 0.03
check level_intro level_intro 0.05 "$field_mask"
check play play 0.04 "$field_mask" "$bar_mask"
check stage_bonus stage_bonus 0.05
check map_advanced map_advanced 0.03
check map_ninth map_ninth 0.03
check picture_game picture_game 0.04 "$pieces_mask"
check bonus_level bonus_level 0.04 "$board_mask"
check finale finale 0.07
check diary diary 0.04
check diary_prev diary_prev 0.04
check diary_next diary 0.04
check highscores highscores 0.03

# ---- the log --------------------------------------------------------------
for n in 1 2 3; do
    grep -F "[Error]" "$outdir/route/run$n.log" && fail "errors in the log of run $n"
done
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
cat "$outdir"/route/run[123].log | grep -E "(MainMenu|GameMap|GameProcess) entered" | sed 's/^\[[^]]*\] *//' \
    > "$outdir/route/screens.txt"
echo "screen switches:"
cat "$outdir/route/screens.txt"
[ $failures -eq 0 ] || fail "$failures screens differ from their references: $(cat "$results")"
echo "the route took $((SECONDS - began)) s"
echo "PASS"
