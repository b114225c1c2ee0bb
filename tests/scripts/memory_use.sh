#!/bin/bash
# The game's resident memory at the end of loading, on the menu, on the map
# and in play, and its peak, beside the peak of the floor of any GL program
# here (bare_gl_loop: a window that only clears). The game runs twice: a
# fresh start that converts the pictures and packs the texture cache, then
# a start from that cache. At each moment the game's own memory report
# (the memory_report command) is written to its log; the reports of the
# second start follow the table. Driven like the whole-game run, through the
# start script (route.lua). Run by hand, headless:
#   tests/scripts/memory_use.sh build/game/lanternfall build/game build/tools/pack \
#       content/resources/textures/loading build/tests/bare_gl_loop
# Each run's reports are kept in OUTDIR (default: the current folder) as
# memory_report_1.txt and memory_report_2.txt.
set -u
bare=$(realpath "$5")
outdir=$(realpath "${OUTDIR:-.}")
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/game_env.sh" "$1" "$2" "$3" "$4"

fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && tail -40 "$log"
    tail -20 stdout.txt 2>/dev/null
    exit 1
}

printf '\ng_developer 1\n' >> config.ini
cat "$scripts/route.lua" >> scripts/main.lua

source "$scripts/route_driver.sh"

# after TICKS NAME: until TICKS of game time have passed (a rest point).
after() {
    send "RouteLater($1, function() RouteEvent(\"$2\") end)"
    event "$2"
}

# report LABEL: the game's memory report under the label, once in the log.
report() {
    send "RouteCommand(\"memory_report $1\")"
    line "Memory report \"$1\": packs"
}

# The figure of a report line: "resident" or "peak" in MB.
figure() {
    grep -F "Memory report \"$2\": resident" "$log" | tail -1 | sed -E "s/.* $1 ([0-9.]+) MB.*/\1/"
}

# The process's peak so far, in MB, as the system counts it.
peak_now() {
    awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/$pid/status
}

# walk RUN: loading, menu, map and ten seconds of the first stage, each reported.
declare -A resident peaks
walk() {
    local run=$1
    rm -f route_events.txt
    start
    line "Resources have been precached." 3000
    report loading
    line "Main menu: sub-state 2" 600
    after 20000 "menu shown"
    report menu
    if [ "$run" -eq 1 ]; then
        send 'RouteClick(MainMenu.repository, "mm_player_change_label", "OnMouseLButtonUp_")
              RouteClick(MainMenu.repository, "mm_player_new_button", "OnMouseLButtonUp_")
              local edit = MainMenu.repository:get_control("mm_new_player_edit"):downcast()
              edit.text = "Tester"
              OnTextChanged_mm_new_player_edit(edit)
              OnTextEntered_mm_new_player_edit(edit)
              RouteClick(MainMenu.repository, "mm_mode_arcade_button", "OnMouseLButtonUp_")'
    fi
    send 'RouteClick(MainMenu.repository, "mm_play_button", "OnMouseLButtonUp_")'
    line "GameMap entered (previous screen 0, parameter 0)"
    after 30000 "map shown"
    report map
    send 'OnMouseLButtonUp_gm_play_button(GameMap.repository:get_control("gm_play_button"))'
    level 0 0
    after 100000 "played"
    report play
    for moment in loading menu map play; do
        resident[$run,$moment]=$(figure resident $moment)
    done
    peaks[$run]=$(peak_now)
    grep -F "Memory report" "$log" | sed 's/^\[[^]]*\] *//' > "$outdir/memory_report_$run.txt"
    close_and_wait
}

walk 1
walk 2
bare_peak=$("$bare" 600 1024 768 | awk '/peak resident memory/ { printf "%.1f", $4 / 1024 }')
[ -n "$bare_peak" ] || fail "bare_gl_loop printed no peak"

echo "Resident memory in MB (headless):"
printf '%-26s %16s %16s\n' "" "fresh start" "from the cache"
for moment in loading menu map play; do
    printf '%-26s %16s %16s\n' "$moment" "${resident[1,$moment]}" "${resident[2,$moment]}"
done
printf '%-26s %16s %16s\n' "peak of the run" "${peaks[1]}" "${peaks[2]}"
printf '%-26s %16s\n' "peak of the bare GL loop" "$bare_peak"
echo
echo "The reports of the start from the cache:"
cat "$outdir/memory_report_2.txt"
