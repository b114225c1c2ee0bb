#!/bin/bash
# The real program from its start to the idle main menu, headless (SDL's
# offscreen driver) or on a real X server (Xvfb): the logo screen's phases,
# its shrink and the publisher logo, then the menu's intro and fade-in. The
# game's own video capture runs from the start with a fixed frame time, so
# that frame k shows the game k steps in: each picture is picked by the
# phase times the log gives, never by the clock. The pictures land in OUT as
# PNG files; the screen switches are checked in order in the log.
#   logo_run.sh offscreen|x11 PROGRAM GAMEDIR OUT
# Exit 77 (skipped) when ImageMagick, or on x11 Xvfb or xdotool, is missing.
set -u
mode=$1
program=$(realpath "$2")
gamedir=$(realpath "$3")
out=$(realpath -m "$4")
step=1000 # ticks a frame: a tenth of a second

command -v convert > /dev/null || { echo "ImageMagick not installed: skipped"; exit 77; }
if [ "$mode" = x11 ]; then
    source "$(dirname "$0")/x11_env.sh" "$gamedir" 401 420 xdotool import
    log=$gamelog
else
    work=$(mktemp -d)
    pid=
    cleanup() {
        [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
        rm -rf "$work"
    }
    trap cleanup EXIT
    cp -r "$gamedir"/. "$work"/
    cd "$work"
    mkdir -p data run
    export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    log="$work/data/Quenmoor/LNF Lanternfall/quenmoor.log"
fi
unset LC_ALL LC_MESSAGES

fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && cat "$log"
    cat stdout.txt 2>/dev/null
    exit 1
}

# The capture goes to the working folder's screenshots folder.
mkdir -p screenshots
printf '\ng_developer 1\nstart_video_capture %d\n' $step >> config.ini
rm -rf "$out"
mkdir -p "$out"

# Pictures still wanted: "frame name" pairs. Frames nobody wants are removed
# once a hundred later ones exist, so that the run keeps few files at a time.
wanted=()
frames=
want() { wanted+=("$1 $2"); }
frame_file() { printf '%s/frame_%08u.tga' "$frames" "$1"; }
collect() {
    [ -n "$frames" ] || frames=$(ls -d screenshots/video_* 2>/dev/null | head -1)
    [ -n "$frames" ] || return 0
    local newest
    newest=$(ls "$frames" | tail -1 | sed 's/^frame_0*\([0-9]*\)\.tga$/\1/')
    [ -n "$newest" ] || return 0
    local left=() w
    for w in "${wanted[@]}"; do
        local k=${w% *} name=${w#* }
        # A frame is whole once the next one has been begun.
        if [ "$k" -lt "$newest" ]; then
            convert "$(frame_file "$k")" "$out/$name.png" || fail "frame $k ($name) unreadable"
        else
            left+=("$w")
        fi
    done
    wanted=("${left[@]}")
    local f
    for f in "$frames"/frame_*.tga; do
        local n=${f##*/frame_}
        n=$((10#${n%.tga}))
        [ "$n" -lt $((newest - 100)) ] && rm -f "$f"
    done
    return 0
}

# wait_log TEXT: up to 60 s until the log holds the text, collecting frames
# meanwhile; the line in $line.
wait_log() {
    for _ in $(seq 1 600); do
        collect
        line=$(grep -F -- "$1" "$log" 2>/dev/null | head -1)
        [ -n "$line" ] && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        sleep 0.1
    done
    fail "\"$1\" not in the log"
}

# The ticks a logo phase began at, from its log line.
phase_ticks() {
    wait_log "QMRLogo: phase $1 after "
    echo "$line" | sed 's/.* after \([0-9]*\) ticks.*/\1/'
}

"$program" > stdout.txt 2>&1 &
pid=$!

# The blank start shows the loading interface alone; the background half
# grown; with loading slower than the growth, the logo while loading.
want 2 1_start
want 18 2_logo_half_grown
wait_log "QMRLogo entered"
shrink=$(phase_ticks 3)
[ $((shrink / step)) -gt 34 ] && want $((shrink / step - 1)) 3_logo_loading
want $((shrink / step + 15)) 4_logo_shrinking
publisher=$(phase_ticks 4)
want $((publisher / step + 25)) 5_publisher_logo
done_at=$(phase_ticks 5)
# The menu comes in the frame after the logo agrees; intro at 7 s of its
# 12 s, then the fade-in halfway, then the idle menu.
menu=$((done_at / step + 1))
want $((menu + 70)) 6_menu_intro
want $((menu + 120 + 8)) 7_menu_fade_in
want $((menu + 120 + 20)) 8_menu_idle
wait_log "Main menu: sub-state 2"
for _ in $(seq 1 600); do
    collect
    [ ${#wanted[@]} -eq 0 ] && break
    kill -0 $pid 2>/dev/null || fail "the game ended before the last pictures"
    sleep 0.1
done
[ ${#wanted[@]} -eq 0 ] || fail "frames never came: ${wanted[*]}"
if [ "$mode" = x11 ]; then
    # The X server's own picture of the window, beside the game's capture.
    window=$(xdotool search --name "^Quenmoor. Lanternfall.\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window"
    import -window "$window" "$out/9_x_window_menu.png" || fail "no picture of the window"
fi
kill -TERM $pid
for _ in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the game did not end after the close request"
wait $pid
status=$?
pid=
[ $status -eq 0 ] || fail "exit code $status"

# The screen switches, each after the one before.
at=0
for text in "QMRLogo entered" "QMRLogo: phase 1 after" "QMRLogo: phase 3 after" "QMRLogo: phase 4 after" \
            "QMRLogo: phase 5 after" "MainMenu entered (previous screen 3, parameter 0)" \
            "Main menu: sub-state 1" "Main menu: sub-state 2"; do
    found=$(tail -n +$((at + 1)) "$log" | grep -nF -- "$text" | head -1 | cut -d: -f1)
    [ -n "$found" ] || fail "'$text' missing or out of order"
    at=$((at + found))
done
# The shrink and the publisher logo take their 3 s and 5 s of game time.
[ $((publisher - shrink)) -gt 30000 ] && [ $((publisher - shrink)) -le $((30000 + step)) ] ||
    fail "the shrink took $((publisher - shrink)) ticks"
[ $((done_at - publisher)) -gt 50000 ] && [ $((done_at - publisher)) -le $((50000 + step)) ] ||
    fail "the publisher logo took $((done_at - publisher)) ticks"
grep -F "[Error]" "$log" && fail "errors in the log"

# Every picture shows something: none is black or of one colour.
for png in "$out"/*.png; do
    spread=$(convert "$png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "$(basename "$png") is flat (deviation $spread)"
done
grep -F "QMRLogo" "$log" | sed 's/^/  /'
grep -F -e "MainMenu entered" -e "Main menu: sub-state" "$log" | sed 's/^/  /'
echo "pictures in $out:"
ls "$out"
echo "PASS"
