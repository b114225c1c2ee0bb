#!/bin/bash
# The real program from its start to the idle main menu, headless (SDL's
# offscreen driver) or on a real X server (Xvfb): the logo screen's phases,
# its shrink and the publisher logo, then the menu's intro and fade-in. The
# game's own video capture writes every frame and logs each one, so each
# picture is picked by the log lines around it, never by the clock. The
# pictures land in OUT as PNG files; the screen switches are checked in
# order in the log.
#   logo_run.sh offscreen|x11 PROGRAM GAMEDIR OUT
# Exit 77 (skipped) when ImageMagick, or on x11 Xvfb or xdotool, is missing.
set -u
mode=$1
program=$(realpath "$2")
gamedir=$(realpath "$3")
out=$(realpath -m "$4")
source "$(dirname "$0")/waits.sh"
step=1000 # ticks a frame once loading is over: a tenth of a second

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
    source "$(dirname "$0")/game_copy.sh"
    copy_game "$gamedir" "$work" || { echo "FAIL: the game folder was not copied"; exit 1; }
    cd "$work"
    mkdir -p data run
    export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    log="$work/data/Quenmoor/LNF Lanternfall/quenmoor.log"
    seed_texture_cache "${log%/*}" || exit 1
fi
unset LC_ALL LC_MESSAGES

fail() {
    echo "FAIL: $*"
    log_end "$log"
    tail -20 stdout.txt 2>/dev/null
    exit 1
}

# The capture goes to the working folder's screenshots folder.
mkdir -p screenshots
printf '\ng_developer 1\nstart_video_capture %d\n' $step >> config.ini
rm -rf "$out"
mkdir -p "$out"

# Pictures still wanted: "name|anchor|mode|amount", each a frame picked by
# the log, where every captured frame has its line:
#   ms N      the first frame captured N ms or more after the anchor line,
#   frames N  the N-th frame captured after it,
#   before 0  the last frame captured before it.
# The logo runs in real time while loading, the menu at the fixed step.
# Frames nobody can still want are removed as the run goes on.
wanted=()
pruned=0
early_frames=6
mkdir -p early
want() { wanted+=("$1|$2|$3|$4"); }
frames=

# resolve ANCHOR MODE N: the frame's number once the log has it, else nothing.
resolve() {
    awk -v a="$1" -v mode="$2" -v amount="$3" '
        function ms(line, p) {
            split(substr(line, 11, 12), p, /[:.]/)
            return ((p[1] * 60 + p[2]) * 60 + p[3]) * 1000 + p[4]
        }
        !seen && index($0, a) { seen = 1; t0 = ms($0); if (mode == "before" && last != "") { print last; exit } next }
        /Screenshot ".*frame_[0-9]+\.tga" saved!/ {
            n = $0; sub(/.*frame_0*/, "", n); sub(/\.tga.*/, "", n); n += 0
            if (!seen) { last = n; next }
            count++
            if ((mode == "frames" && count == amount) || (mode == "ms" && ms($0) >= t0 + amount)) { print n; exit }
        }' "$log"
}

collect() {
    [ -n "$frames" ] || frames=$(ls -d screenshots/video_* 2>/dev/null | head -1)
    [ -n "$frames" ] || return 0
    # The newest frame before any is picked: later ones may still be wanted.
    local newest
    newest=$(grep -F "Screenshot \"" "$log" | tail -1 | sed 's/.*frame_0*\([0-9]*\)\.tga.*/\1/')
    local left=() w k name anchor how amount
    for w in "${wanted[@]}"; do
        IFS='|' read -r name anchor how amount <<< "$w"
        k=$(resolve "$anchor" "$how" "$amount")
        if [ -n "$k" ]; then
            # The frames are stored bottom row first, as their header says.
            convert "$(printf '%s/frame_%08u.tga' "$frames" "$k")" -auto-orient "$out/$name.png" ||
                fail "frame $k ($name) unreadable"
            echo "  $name: frame $k"
        else
            left+=("$w")
        fi
    done
    wanted=("${left[@]}")
    # The first frames are kept for the check of their size below.
    local f
    [ -n "$newest" ] && for f in $(seq 0 $((newest < early_frames ? newest : early_frames - 1))); do
        [ -e "early/$f.png" ] ||
            convert "$(printf '%s/frame_%08u.tga' "$frames" "$f")" -auto-orient "early/$f.png" ||
            fail "frame $f unreadable"
    done
    # Only frames after the newest logged one can still be picked, and the
    # last few for a "before" whose line is still to come.
    [ -n "$newest" ] || return 0
    # A frame costs 1.4 MB: a run that goes on unwatched must not fill the disk.
    [ "$newest" -lt 20000 ] || fail "more than 20000 frames"
    if [ "$pruned" -lt $((newest - 15)) ]; then
        seq -f "$frames/frame_%08g.tga" "$pruned" $((newest - 16)) | xargs rm -f
        pruned=$((newest - 15))
    fi
    return 0
}

# wait_log TEXT: up to 60 s until the log holds the text, collecting frames
# meanwhile.
wait_log() {
    for _ in $(seq 1 "$(tenths 600)"); do
        collect
        grep -qF -- "$1" "$log" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || fail "the game ended waiting for \"$1\""
        sleep 0.1
    done
    fail "\"$1\" not in the log"
}

# The ticks a logo phase began at, from its log line.
phase_ticks() {
    grep -F "QMRLogo: phase $1 after " "$log" | head -1 | sed 's/.* after \([0-9]*\) ticks.*/\1/'
}

want 1_start "QMRLogo entered" frames 2
want 2_logo_growing "QMRLogo: phase 1 after " ms 1500
want 3_logo_loading "QMRLogo: phase 3 after " before 0
want 4_logo_shrinking "QMRLogo: phase 3 after " ms 1500
want 5_publisher_logo "QMRLogo: phase 4 after " ms 2500
# The menu's intro at 7 s of its 12, the fade-in with the play panel shown
# and the menu half, the idle menu.
want 6_menu_intro "MainMenu entered" frames 70
want 7_menu_fade_in "Main menu: sub-state 1" frames 12
want 8_menu_idle "Main menu: sub-state 2" frames 5

# Bounded, and ended within a second of this script's end however it ends,
# so that no run goes on writing frames unwatched.
LANG=en_US.UTF-8 timeout -s KILL $((280 * wait_scale)) "$program" > stdout.txt 2>&1 &
pid=$!
trap 'pkill -KILL -P $pid 2>/dev/null; cleanup' EXIT
script=$$
(
    while kill -0 $script 2>/dev/null; do sleep 1; done
    pkill -KILL -P $pid 2>/dev/null
) &
wait_log "QMRLogo entered"
wait_log "QMRLogo: phase 5 after "
wait_log "Main menu: sub-state 2"
for _ in $(seq 1 "$(tenths 600)"); do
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
for _ in $(seq 1 "$(tenths 100)"); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the game did not end after the close request"
wait $pid
status=$?
pid=
[ $status -eq 0 ] || fail "exit code $status"
shrink=$(phase_ticks 3)
publisher=$(phase_ticks 4)
done_at=$(phase_ticks 5)

# The screen switches, each after the one before.
at=0
for text in "QMRLogo entered" "QMRLogo: phase 1 after" "QMRLogo: phase 3 after" "QMRLogo: phase 4 after" \
            "QMRLogo: phase 5 after" "MainMenu entered (previous screen 3, parameter 0)" \
            "Main menu: sub-state 1" "Main menu: sub-state 2"; do
    found=$(tail -n +$((at + 1)) "$log" | grep -nF -- "$text" | head -1 | cut -d: -f1)
    [ -n "$found" ] || fail "'$text' missing or out of order"
    at=$((at + found))
done
# The shrink and the publisher logo take their 3 s and 5 s, give or take
# the frame that ends each (a slow frame under load: up to a second).
[ $((publisher - shrink)) -gt 30000 ] && [ $((publisher - shrink)) -le 40000 ] ||
    fail "the shrink took $((publisher - shrink)) ticks"
[ $((done_at - shrink)) -gt 80000 ] && [ $((done_at - shrink)) -le 90000 ] ||
    fail "the shrink and the publisher logo took $((done_at - shrink)) ticks"
grep -F "[Error]" "$log" && fail "errors in the log"

# The window starts at 640 x 480 and takes its video mode before the first
# frame of the loading screen: no frame is drawn cut to the size the window
# had before (whatever it shows reaches right of x = 640).
for png in early/*.png; do
    [ "$(identify -format '%w' "$png")" -gt 640 ] || continue
    whole=$(convert "$png" -format '%[fx:maxima.intensity]' info:)
    right=$(convert "$png" -crop +640+0 +repage -format '%[fx:maxima.intensity]' info:)
    awk -v w="$whole" -v r="$right" 'BEGIN { exit !(w == 0 || r > 0) }' ||
        fail "early frame $(basename "$png" .png) is cut at x = 640: drawn before the window had its size"
done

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
