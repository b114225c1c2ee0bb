#!/bin/bash
# The end of the whole game on a real X server (Xvfb), played as a player
# plays it through an outside X client (xdotool), after x11_route.sh's
# beginning: the player "Tester" in arcade, the map moved on to the ninth
# location's last stage by the developer's bound key, that stage played by
# drags, the picture game left by the bound bonus_level key, the bonus
# board ended by a click on its Next button, the finale, the last diary
# note closed by a click on its close button, and the main menu's
# high-score room with "Tester" and the score. After the exit the
# high-score file holds the entry and the mode reads completed.
# The jump skips the stages that would have earned a place among the
# table's first scores: the profile is made before the start by the game's
# own profile writer (profile_route new) with those points.
# The log must hold no error. Screenshots are left in OUTDIR; with EFFECTS 0
# the ones at rest are compared with their references in REFDIR.
#   x11_route_end.sh GAME GAMEDIR PROFILE_ROUTE OUTDIR REFDIR EFFECTS
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -u
source "$(dirname "$0")/x11_route_lib.sh" "$@" x11_route_end 361

# ==== The player, the mode, the map ======================================
skipped_score=250000
mkdir -p "$datadir"
"$profile_tool" new "$datadir" Tester "$skipped_score" > /dev/null || fail "the profile could not be made"
start_game
menu_idle 1
click main_menu.interface mm_mode_arcade_button
click main_menu.interface mm_play_button
expect "GameMap entered (previous screen 0"
expect "Map: sub-state 0"

# ==== The jump: the map's next_stage (F5) to the ninth location's last
# stage, 44 stages on; each press held until the log shows it.
jump_line='Executing "process_event" "next_stage"'
for _ in $(seq 1 44); do
    press F5 "$jump_line"
done
check map_ninth 0.04

# ==== The ninth location's last stage =====================================
click game_map.interface gm_play_button
event "level 8 4 0"
stage_done=1
particles on
play_stage "$events" "assemble 8"

# ==== The picture game: its window explains it, then the scatter at rest;
# the bound bonus_level key (F8) leaves it for the bonus board. The score,
# which the drags' luck decides, is masked in every shot that shows it.
score_mask=46x14+154+1
help_shift=0
wait_shown help 1
close_help
check picture_game 0.05 116x96+40+30 "$score_mask"
press F8 'Executing "process_event" "bonus_level"'
event "bonus 8"

# ==== The bonus board: its window read and closed, the board shot, then
# its Next button clicked.
wait_shown help 1
close_help
check bonus_level 0.05 184x114+8+14 "$score_mask"
click game_process.interface gp_bonus_next_but

# ==== The finale: the trophy the whole game earned read and closed; once
# the ring has burnt off the screen the last diary note opens over the
# land, and a click on its close button ends the game.
helps_until "complete 0"
event "diary 1"
check diary 0.05
click game_process.interface gp_diary_close_but
expect "MainMenu entered (previous screen 2, parameter 1)"
event "highscores 1"
# Tester's place: the ninth, below 300 000 and above 200 000, whatever the
# drags earned; that score masked.
check highscores 0.04 30x8+120+89
stop_game

# ==== The saved end ========================================================
"$profile_tool" highscores "$datadir" 0 > highscores.txt || fail "highscores.dat does not load"
read -r _ final_score < <(grep -E "^Tester [0-9]+$" highscores.txt)
[ -n "${final_score:-}" ] || fail "no entry of Tester in highscores.dat: $(cat highscores.txt)"
[ "$final_score" -gt "$skipped_score" ] || fail "the entry $final_score holds nothing of the stages played"
echo "high score: Tester $final_score"
"$profile_tool" show "$datadir" | grep -q " completed 1$" || fail "the mode is not completed"

grep -F "[Error]" "$log" && fail "errors in the log"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "screen switches:"
grep -E "(MainMenu|GameMap|GameProcess) entered" "$log" | sed 's/^\[[^]]*\] *//'
echo "route wall time $((SECONDS - started)) s"
for line in "${compared[@]}"; do echo "  $line"; done
[ $failures -eq 0 ] || fail "$failures screens differ from their references"
echo "PASS"
