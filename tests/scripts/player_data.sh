#!/bin/bash
# The player's data across starts of the real game: a start script adds,
# renames, selects and deletes profiles and sets and saves the options;
# after exit the files hold that state and a second start reads it back.
# A third start under a 100-byte file-size limit can't save the profiles:
# the old file stays byte for byte, and no temporary file is left; the
# options, smaller than the limit, are saved whole.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

profiles="$datadir/profiles.dat"
options="$datadir/options.dat"

# bytes FILE OFFSET COUNT: the bytes as hex pairs without spaces.
bytes() {
    od -A n -t x1 -j "$2" -N "$3" "$1" | tr -d ' \n'
}

# run_script LUA [START ARGS...]: the game with this start script until the
# script has written its answers to answers.txt, then closed.
run_script() {
    mkdir -p scripts
    printf '%s\n' "$1" > scripts/main.lua
    shift
    rm -f answers.txt
    start "$@"
    # The first start converts every picture before the script runs: the
    # same bound as the other scripts' waits for a fresh start.
    for _ in $(seq 1 "$(tenths 600)"); do
        [ -s answers.txt ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -s answers.txt ] || fail "the start script did not answer"
    sleep 0.3
    close_and_wait
    [ $status -eq 0 ] || fail "exit code $status"
}

# The scripts run as the menus' handlers do, in a frame on the main thread:
# from a state machine that the start script starts.
main_thread() {
    printf 'SM_Run({\nstart = function(id, context) SM_SetTimer(id, "work", 100) return "time_wait" end,\n'
    printf 'work = function(id, context)\n%s\nreturn "" end }, 0)\n' "$1"
}

# First start: the first profile is the user's, then the dialogs' operations.
run_script "$(main_thread '
local pm = gProfileManager
local added = 0
for _, name in ipairs({"Ann", "Bo", "Cy"}) do
    if pm:try_add_profile(name) then added = added + 1 end
end
local again = pm:try_add_profile("Bo")
pm:get_profile(1).player_name = "Anna"
pm:select_profile(2)
pm:delete_profile(3)
pm:delete_profile(0)
gGameOptions.fullscreen = false
gGameOptions.music_volume = 0.25
gGameOptions.sound_volume = 1.0
gGameOptions.show_helps_flag = false
gGameOptions.screen_resolution = GameOptions.ESR_800X600
gGameOptions:save_game_options()
local f = io.open("answers.txt", "w")
f:write(added, " ", tostring(again), " ", pm.profiles_count, " ", pm.current_profile_index, " ",
        gGameOptions.screen_resolution, "\n")
f:close()
')"
read -r added again count current resolution < answers.txt
[ "$added $again $count $current" = "3 false 2 1" ] || fail "first start answered: $(cat answers.txt)"
grep -qF "Can't load Profiles from file " "$log" || fail "no warning for the missing profiles"
grep -qF "Saving Profiles to file " "$log" || fail "the profiles were not saved"
grep -qF "Saving GameOptions to file " "$log" || fail "the options were not saved"
# (The headless display lists no 32-bit mode: the scan finds nothing here.)
grep -qF "Setting videomode: windowed, " "$log" || fail "no switch to a window"

# profiles.dat: two profiles (Anna id 1, Bo id 2), Bo current, next id 4.
[ "$(bytes "$profiles" 35 12)" = "020000000400000001000000" ] || fail "counts $(bytes "$profiles" 35 12)"
[ "$(bytes "$profiles" 49 8)" = "0100000004000000" ] || fail "first profile's id and name length"
[ "$(bytes "$profiles" 57 8)" = "41006e006e006100" ] || fail "first profile's name: $(bytes "$profiles" 57 8)"
[ "$(stat -c %s "$profiles")" -eq $((188 + 8 + 127 + 4)) ] || fail "profiles.dat is $(stat -c %s "$profiles") bytes"
# options.dat: version 1, music 0.25, sound 1.0, the resolution used, windowed, no helps.
[ "$(stat -c %s "$options")" -eq 51 ] || fail "options.dat is $(stat -c %s "$options") bytes"
expected_options="00010000803e0000803f0${resolution}0000000000"
[ "$(bytes "$options" 35 16)" = "$expected_options" ] || fail "options $(bytes "$options" 35 16)"

# Second start: what was saved comes back.
run_script "$(main_thread '
local pm = gProfileManager
local f = io.open("answers.txt", "w")
f:write(pm.profiles_count, " ", pm.current_profile_index, " ", tostring(pm:try_add_profile("Anna")), " ",
        tostring(pm:try_add_profile("Bo")), " ", gGameOptions.music_volume, " ", gGameOptions.sound_volume, " ",
        tostring(gGameOptions.show_helps_flag), " ", tostring(gGameOptions.fullscreen), "\n")
f:close()
')"
[ "$(cat answers.txt)" = "2 1 false false 0.25 1 false false" ] || fail "second start answered: $(cat answers.txt)"
grep -qF "Loading Profiles from file " "$log" || fail "the profiles were not loaded"
grep -qF "Loading GameOptions from file " "$log" || fail "the options were not loaded"
grep -F "[Error]" "$log" && fail "errors in the log"

# Third start under a 100-byte file-size limit: the profiles can't be saved.
cp "$profiles" profiles.before
cp "$options" options.before
run_script "$(main_thread '
gProfileManager:try_add_profile("Dee")
gGameOptions.music_volume = 0.75
gGameOptions:save_game_options()
local f = io.open("answers.txt", "w")
f:write("tried\n")
f:close()
')" prlimit --fsize=100
cmp -s "$profiles" profiles.before || fail "profiles.dat changed under the size limit"
# options.dat, 51 bytes, fits under the limit: saved whole, with the new music volume.
[ "$(stat -c %s "$options")" -eq 51 ] || fail "options.dat is $(stat -c %s "$options") bytes under the limit"
[ "$(bytes "$options" 37 4)" = "0000403f" ] || fail "options.dat music volume $(bytes "$options" 37 4)"
ls "$datadir"/*.tmp > /dev/null 2>&1 && fail "a temporary file was left: $(ls "$datadir")"
grep -qiE "ThreadSanitizer|AddressSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "PASS"
