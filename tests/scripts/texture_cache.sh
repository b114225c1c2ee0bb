#!/bin/bash
# A first start in a fresh data folder, to the end of loading: its packed
# texture cache is kept at OUTPUT for the other runs of the game, which
# link it into their own data folders (scripts/game_copy.sh).
#   texture_cache.sh PROGRAM GAMEDIR PACKTOOL PICTURES OUTPUT
set -u
output=$(realpath -m "$5")
source "$(dirname "$0")/game_env.sh" "$1" "$2" "$3" "$4"

start
# A first start converts every picture: alone it ends in seconds, beside
# other builds in minutes.
wait_line "$log" "Resources have been precached." 3000 || fail "loading did not end"
close_and_wait
[ $status -eq 0 ] || fail "exit code $status"

# The pack's name is the one the game gives it (the build names OUTPUT so).
pack="$datadir/${output##*/}"
"$packtool" list "$pack" > listing.txt || fail "no texture cache pack"
grep -q '^ver0 ' listing.txt || fail "the pack has no stamp"
[ "$(wc -l < listing.txt)" -gt 1 ] || fail "no converted texture in the pack"
# Renamed into place: a run still reading an earlier pack keeps it.
mkdir -p "${output%/*}"
mv "$pack" "$output.tmp" && mv "$output.tmp" "$output" || fail "the pack was not kept at $output"
echo "texture cache: $(wc -l < listing.txt) entries, $(stat -c %s "$output") bytes"
