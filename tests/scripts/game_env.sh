# Shared by the program tests of the game: a copy of the game folder with its
# own data and run-time folders, starting, waiting and closing.
#   source game_env.sh PROGRAM GAMEDIR PACKTOOL PICTURES
# PICTURES is the folder of the loading screen's SVG pictures; when the game
# folder has no rasterised ones yet, they are made here as loose files.
program=$(realpath "$1")
gamedir=$(realpath "$2")
packtool=$(realpath "$3")
pictures=$(realpath "$4")
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_copy.sh"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/run"
copy_game "$gamedir" "$work/game" || { echo "FAIL: the game folder was not copied"; exit 1; }
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset LC_ALL LC_MESSAGES
datadir="$work/data/Quenmoor/LNF Lanternfall"
log="$datadir/quenmoor.log"
seed_texture_cache "$datadir" || exit 1
cd "$work/game"

if ! "$packtool" list resources.pack | grep -q '^textures\\loading\\background.png '; then
    command -v rsvg-convert > /dev/null || { echo "rsvg-convert not installed: skipped"; exit 77; }
    mkdir -p textures/loading
    for svg in "$pictures"/*.svg; do
        rsvg-convert -o "textures/loading/$(basename "${svg%.svg}").png" "$svg" || exit 1
    done
fi

# start [ENV=VALUE...]: the program in the background, in English unless
# told otherwise; its pid in $pid.
start() {
    rm -f "$log" # a line of an earlier run must not be taken for this one's
    env LANG=en_US.UTF-8 "$@" "$program" >> stdout.txt 2>&1 &
    pid=$!
    pids+=($pid)
}

# wait_line FILE TEXT [TENTHS]: until the file holds the text (default 60 s,
# the bound of a fresh start: the menu comes 8 s after loading ends, and a
# first start beside many others loads for tens of seconds).
wait_line() {
    for _ in $(seq 1 "$(tenths "${3:-600}")"); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || { grep -qF -- "$2" "$1" 2>/dev/null; return; }
        sleep 0.1
    done
    return 1
}

# close_and_wait: asks the program to close (SIGTERM is a close request);
# its exit code in $status.
close_and_wait() {
    kill -TERM $pid 2>/dev/null
    for _ in $(seq 1 "$(tenths 100)"); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $pid 2>/dev/null; then
        echo "FAIL: program did not end after the close request"
        exit 1
    fi
    wait $pid
    status=$?
}

fail() {
    echo "FAIL: $*"
    log_end "$log"
    echo
    tail -20 stdout.txt 2>/dev/null
    exit 1
}
