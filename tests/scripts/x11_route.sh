#!/bin/bash
# The whole game on a real X server (Xvfb), played as a player plays it
# through an outside X client (xdotool): every click lands where the shipped
# interface files put the control.
#   1. A new player "Tester" typed in the player dialog, arcade chosen, the
#      map, the first town, its stage played by drags to its end with the
#      help windows read and closed by a click, and the map that
#      slides back in and advances by itself; the profile then holds the
#      next stage and the help window's shown bit.
#   2. After a restart the map shows the same progress.
# The game's end is played by x11_route_end.sh, apart so that each run stays
# short; both share x11_route_lib.sh. The log must hold no error.
# Screenshots of every screen are left in OUTDIR; with EFFECTS 0 each one
# checked is compared with its reference in REFDIR by shot_compare.sh.
#   x11_route.sh GAME GAMEDIR PROFILE_TOOL OUTDIR REFDIR EFFECTS
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -u
source "$(dirname "$0")/x11_route_lib.sh" "$@" x11_route 301

# ==== 1. A new player's first stage ======================================
start_game
expect "Resources have been precached."
shoot logo
menu_idle 1
# The welcome line names the login: masked. So is the scene beside the
# buttons, whose clouds and spells move with the time the shot is taken.
menu_scene_mask=134x138+66+12
check menu 0.05 140x12+0+0 "$menu_scene_mask"

new_tester compared

# Arcade, play: the map after its fade.
click main_menu.interface mm_mode_arcade_button
click main_menu.interface mm_play_button
expect "GameMap entered (previous screen 0"
expect "Map: sub-state 0"
check map 0.04

# The first town, then the map's play button: the slide, the level intro.
read -r town_x town_y < <(awk '$1 == "town" || $1 == "city" { print $2 * 640 / 1280 - 320, 240 - $3 * 480 / 1024; exit }' \
    "$here/../../content/config/game_map.config")
click_at "$town_x" "$town_y"
click game_map.interface gm_play_button
event "level 0 0 0"
shoot level_intro

# The stage: the move explained first (its window over the field), then
# drags; the speed trophy's window after the stage's end.
stage_done=1
particles on
first_help() {
    if [ ! -e help_shot ]; then
        check play_help 0.06 90x80+30+35
        touch help_shot
    elif [ "$(count "request 29")" -ge 1 ] && [ ! -e bonus_shot ]; then
        check stage_bonus 0.06 90x80+30+35
        touch bonus_shot
    fi
}
play_stage "$log" "GameMap entered" first_help
expect "GameMap entered (previous screen 2"
expect "Map: sub-state 0" 2
check map_next 0.04
[ -e help_shot ] || fail "no help window over the first stage"
read -r location stage shown_bits < <(profile --progress)
[ "$location $stage" = "0 1" ] || fail "the map advanced to $location $stage, not 0 1"
[ "${shown_bits:0:1}" = 1 ] || fail "the first help window's shown bit is not saved: $shown_bits"
echo "after the first stage: location $location stage $stage, shown bits $shown_bits"
stop_game

# ==== 2. Restart, the jump, the end of the game ==========================
start_game
menu_idle 1
click main_menu.interface mm_play_button
expect "GameMap entered (previous screen 0"
expect "Map: sub-state 0"
# The same progress as before the restart: the map's own reference.
REFERENCE=map_next check map_restart 0.04

stop_game

grep -F "[Error]" "$log" && fail "errors in the log"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "route wall time $((SECONDS - started)) s"
for line in "${compared[@]}"; do echo "  $line"; done
[ $failures -eq 0 ] || fail "$failures screens differ from their references"
echo "PASS"
