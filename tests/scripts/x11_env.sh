# Shared by the program tests on a real X server: Xvfb on a free display, a
# copy of the game folder with its own data and run-time folders as the
# working folder, and the game's log.
#   source x11_env.sh GAMEDIR FIRST LAST [TOOL...]
# FIRST to LAST are the displays the script may take: each script has its
# own range, so that tests running side by side never race for one. Exit 77
# (skipped) when Xvfb or one of the tools is not installed.
x11_gamedir=$1
x11_first=$2
x11_last=$3
shift 3
for tool in Xvfb xdpyinfo "$@"; do
    command -v "$tool" > /dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_copy.sh"
work=$(mktemp -d)
xpid=
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
    [ -n "$xpid" ] && kill $xpid 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
copy_game "$x11_gamedir" "$work" || { echo "FAIL: the game folder was not copied"; exit 1; }
cd "$work"
# The game keeps its log in its data folder.
mkdir -p data run
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
gamelog="$work/data/Quenmoor/LNF Lanternfall/quenmoor.log"
seed_texture_cache "${gamelog%/*}" || exit 1

display=
for n in $(seq "$x11_first" "$x11_last"); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    # -noreset: by default the server resets when its last client leaves,
    # and drops a client that connects meanwhile, so the game's first
    # connection right after the probe below (or after xdotool) can fail.
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp -noreset > xvfb.txt 2>&1 &
    xpid=$!
    for _ in $(seq 1 "$(tenths 50)"); do
        [ -e /tmp/.X11-unix/X$n ] && break
        sleep 0.1
    done
    # Another run may have taken the same display a moment earlier: the
    # server is ours only when its lock file names our Xvfb. Its socket
    # file alone does not say it serves: the game is started only once a
    # client has connected.
    if kill -0 $xpid 2>/dev/null && [ "$(tr -d ' \n' < /tmp/.X$n-lock 2>/dev/null)" = "$xpid" ]; then
        for _ in $(seq 1 "$(tenths 50)"); do
            xdpyinfo -display :$n > /dev/null 2>&1 && { display=:$n; break; }
            kill -0 $xpid 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$display" ] && break
        echo "Xvfb :$n took its display but served no client:"
        cat xvfb.txt
    fi
    kill $xpid 2>/dev/null
    xpid=
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat xvfb.txt; exit 1; }
export DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# wait_window TITLE LOG LINE: up to 10 s, until a window of that title is
# there and LOG holds LINE, or $pid ended; the window in $window (empty when
# none came).
wait_window() {
    window=
    for _ in $(seq 1 "$(tenths 100)"); do
        window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$window" ] && grep -qF -- "$3" "$2" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || return 0
        sleep 0.1
    done
}

# start_game PROGRAM LINE: the program in the background with a fresh log,
# its output in stdout.txt, waited for until its window is there and the log
# holds LINE; the run fails when no window comes.
start_game() {
    rm -f "$gamelog"
    "$1" > stdout.txt 2>&1 &
    pid=$!
    wait_window "Quenmoor. Lanternfall." "$gamelog" "$2"
    [ -n "$window" ] || fail "no window"
}

# wait_end: up to 10 s for $pid to end; its exit code in $status. False
# when it still runs.
wait_end() {
    for _ in $(seq 1 "$(tenths 100)"); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && return 1
    wait $pid
    status=$?
    pid=
}

# xvfb_gone: the X server's own output when it has ended under the run.
xvfb_gone() {
    kill -0 $xpid 2>/dev/null && return
    echo "--- Xvfb $display ended:"
    cat xvfb.txt 2>/dev/null
}

# fail MESSAGE: the reason, the game's log and output, exit 1.
fail() {
    echo "FAIL: $*"
    xvfb_gone
    log_end "$gamelog"
    tail -20 stdout.txt 2>/dev/null
    exit 1
}

# wait_file FILE [TENTHS]: until the file exists (default 20 s) or the game ended.
wait_file() {
    for _ in $(seq 1 "$(tenths "${2:-200}")"); do
        [ -s "$1" ] && return 0
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ]
}
