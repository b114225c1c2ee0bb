#!/bin/bash
# The data folder and what start-up does in it: an out-of-date texture-cache
# pack is removed and packed anew at the end of loading, a current one kept
# and mounted and the loose files beside it removed; temporaries of saves
# killed half-way are removed; "g_log_level 0" in config.ini still logs
# from the device to the options and is 0 afterwards without a change line;
# a data folder that cannot be made gives the working folder, with a
# warning; one that cannot be written gives a log on the error output and a
# word to the player.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

run_to_menu() {
    start "$@"
    wait_line "$log" "MainMenu entered" || fail "no menu"
    close_and_wait
    [ $status -eq 0 ] || fail "exit code $status"
}

# A pack made for other resources: no "ver0" stamp inside. And saves killed
# half-way, whose temporaries the start removes (only theirs).
mkdir -p "$datadir" stale current
echo old > stale/other_version
"$packtool" build stale "$datadir/texture_cache_English.pack" > /dev/null || fail "pack build"
for f in profiles.dat options.dat highscores.dat; do
    echo "half a save" > "$datadir/$f.tmp"
done
echo "not ours" > "$datadir/notes.dat.tmp"
run_to_menu
grep -qF "is out of date and has been removed." "$log" || fail "removal not logged"
for f in profiles.dat options.dat highscores.dat; do
    [ -e "$datadir/$f.tmp" ] && fail "$f.tmp was left"
    grep -qE "Removed the unfinished save .*$f\.tmp$" "$log" || fail "the removal of $f.tmp was not logged"
done
[ -e "$datadir/notes.dat.tmp" ] || fail "a temporary of no save of the game was removed"
rm "$datadir/notes.dat.tmp"
# Packed anew at the end of loading: stamped, without the old entry, and the
# packed files gone from the folder.
"$packtool" list "$datadir/texture_cache_English.pack" > listing.txt || fail "the pack was not rebuilt"
grep -q '^ver0 ' listing.txt || fail "the rebuilt pack has no stamp"
grep -q '^other_version ' listing.txt && fail "the rebuilt pack holds the old entry"
# (textures first loaded after the packing, by the last tasks or the menu, stay loose for the next start)
[ "$(wc -l < listing.txt)" -gt 1 ] || fail "no converted texture in the rebuilt pack"
while read -r name _; do
    [ -e "$datadir/texture_cache_English/$name" ] && fail "$name is still loose after packing"
done < listing.txt

# A current pack: stamped with the resource version. Loose files beside it,
# as a start killed after packing leaves them, go; sub-folders stay.
: > current/ver0
"$packtool" build current "$datadir/texture_cache_English.pack" > /dev/null || fail "pack build"
echo left > "$datadir/texture_cache_English/LEFT.dds"
mkdir -p "$datadir/texture_cache_English/sub" && echo kept > "$datadir/texture_cache_English/sub/kept.dds"
run_to_menu
[ -f "$datadir/texture_cache_English.pack" ] || fail "the current pack was removed"
grep -qF "Texture cache pack" "$log" && grep -qF "has been loaded." "$log" || fail "the current pack was not mounted"
[ -e "$datadir/texture_cache_English/LEFT.dds" ] && fail "a loose file beside the current pack was kept"
[ -f "$datadir/texture_cache_English/sub/kept.dds" ] || fail "a sub-folder of the texture cache lost its file"
grep -qE "Removed [0-9]+ loose files from the texture cache folder .*: the cache is read from its pack$" "$log" ||
    fail "the removal of the loose files was not logged"

# A quiet config.ini: the start-up from the device to the options is logged all the same.
cp config.ini config.ini.orig
echo "g_log_level 0" >> config.ini
start
wait_line "$log" "Registering resource: 2d_noalpha_sprite" || fail "start-up not logged"
sleep 2
close_and_wait
[ $status -eq 0 ] || fail "quiet config: exit code $status"
grep -qF "...device type:" "$log" || fail "device not logged"
grep -qF "Resources pack has been loaded." "$log" || fail "resources not logged"
# config.ini's own setting logs its change; putting the level back does not.
sed -n '/Registering resource: 2d_noalpha_sprite/,$p' "$log" | grep -F "changed to" && fail "a change line was logged"
grep -qF "MainMenu entered" "$log" && fail "g_log_level is not 0 again after the start-up"
grep -qF "Shutting down zov." "$log" && fail "g_log_level is not 0 again at the shut-down"
mv config.ini.orig config.ini

# A data folder that cannot be made: the working folder.
: > "$work/not_a_folder"
start XDG_DATA_HOME="$work/not_a_folder"
wait_line quenmoor.log "MainMenu entered" || fail "no menu, or no log in the working folder"
close_and_wait
[ $status -eq 0 ] || fail "fallback: exit code $status"
grep -qF "Can't make the data folder" quenmoor.log || fail "no warning about the data folder"
[ -d texture_cache_English ] || fail "no texture cache in the working folder"
rm -f quenmoor.log

# A data folder nothing can be written in: the game still runs, its log
# goes to the error output, and it says that nothing will be kept. Root
# writes anywhere, so there the game runs as an ordinary user.
locked="$work/locked/Quenmoor/LNF Lanternfall"
mkdir -p "$locked" "$work/locked_run"
chmod 555 "$locked"
chmod 700 "$work/locked_run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv > /dev/null || { echo "setpriv not installed: skipped"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown 65534:65534 "$work/locked_run"
    chmod 755 "$work"
fi
: > stdout.txt
start XDG_DATA_HOME="$work/locked" XDG_RUNTIME_DIR="$work/locked_run" "${as_user[@]}"
wait_line stdout.txt "MainMenu entered" || fail "no menu, or no log on the error output"
close_and_wait
[ $status -eq 0 ] || fail "locked data folder: exit code $status"
grep -qE "^Can't open the log file .*quenmoor.log: the log goes to the error output$" stdout.txt ||
    fail "no word that the log goes to the error output"
grep -qF "Can't write in the data folder" stdout.txt || fail "no warning about the data folder"
grep -qF "The menu tells the player that nothing will be kept" stdout.txt || fail "the player was not told"
[ -z "$(ls -A "$locked")" ] || fail "something was written in the locked folder: $(ls -A "$locked")"
echo "PASS"
