#!/bin/bash
# Seconds from the game's start to the end of loading ("Resources have been
# precached.") and to the main menu ("MainMenu entered"), headless, for two
# builds of the game in turn, so that both meet the same load on the
# machine: PAIRS warm starts (from a texture cache pack) and PAIRS first
# starts (an empty data folder: every picture is converted and the cache
# packed), each pair the first program, then the second. Both programs run
# in one copy of GAMEDIR, so they read the same content; the warm starts
# share one pack, made by an untimed first start of the second program.
# Run by hand, on processors nothing else uses if there are any:
#   tests/scripts/load_time.sh OLD_PROGRAM NEW_PROGRAM build/game [PAIRS] [CPUS]
# PAIRS defaults to 3; CPUS (a taskset list, default 6,7) holds the game.
set -u
programs=("$(realpath "$1")" "$(realpath "$2")")
gamedir=$(realpath "$3")
pairs=${4:-3}
cpus=${5:-6,7}
source "$(dirname "$(realpath "$0")")/game_copy.sh"

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
copy_game "$gamedir" "$work/game" || { echo "FAIL: the game folder was not copied"; exit 1; }
cd "$work/game"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset LC_ALL LC_MESSAGES
pack=texture_cache_English.pack

# stamp LOG TEXT: the log's time stamp ("[MM/DD/YY HH:MM:SS.mmm]") of the
# first line holding the text, in milliseconds since the epoch.
stamp() {
    local line seconds
    line=$(grep -F -- "$2" "$1" | head -1) || return 1
    [[ $line =~ ^\[([0-9]{2})/([0-9]{2})/([0-9]{2})\ ([0-9:]{8})\.([0-9]{3})\] ]] || return 1
    seconds=$(date -d "20${BASH_REMATCH[3]}-${BASH_REMATCH[1]}-${BASH_REMATCH[2]} ${BASH_REMATCH[4]}" +%s)
    echo $((seconds * 1000 + 10#${BASH_REMATCH[5]}))
}

# run PROGRAM DATA: one start with DATA as its data folder, until the menu,
# then a close; prints the seconds to the end of loading and to the menu.
run() {
    local data=$1/data log began loaded menu
    mkdir -p "$1/run"
    log="$data/Quenmoor/LNF Lanternfall/quenmoor.log"
    began=$(($(date +%s%N) / 1000000))
    XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$1/run" LANG=en_US.UTF-8 \
        taskset -c "$cpus" "$program" >> "$1/stdout.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 6000); do
        grep -qF "MainMenu entered" "$log" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    pid=
    loaded=$(stamp "$log" "Resources have been precached.") || { echo "FAIL: loading did not end"; tail -20 "$log"; exit 1; }
    menu=$(stamp "$log" "MainMenu entered") || { echo "FAIL: no menu"; tail -20 "$log"; exit 1; }
    awk -v l=$((loaded - began)) -v m=$((menu - began)) 'BEGIN { printf "%.2f %.2f\n", l / 1000, m / 1000 }'
}

# fresh KIND: a new run folder in $dir, its data folder empty or (warm)
# holding the shared pack.
n=0
fresh() {
    n=$((n + 1))
    dir="$work/$n"
    mkdir -p "$dir/data/Quenmoor/LNF Lanternfall"
    [ "$1" = first ] || ln -s "$work/$pack" "$dir/data/Quenmoor/LNF Lanternfall/$pack"
}

fresh first
program=${programs[1]}
run "$dir" > /dev/null
mv "$dir/data/Quenmoor/LNF Lanternfall/$pack" "$work/$pack" || { echo "FAIL: the first start made no pack"; exit 1; }

declare -A seconds
for kind in warm first; do
    for i in $(seq 1 "$pairs"); do
        for b in 0 1; do
            program=${programs[$b]}
            fresh $kind
            seconds[$kind,$i,$b]=$(run "$dir") || { echo "${seconds[$kind,$i,$b]}"; exit 1; }
            if [ $kind = warm ] && ! grep -q "Texture cache pack .*$pack has been loaded" "$dir/data/Quenmoor/LNF Lanternfall/quenmoor.log"; then
                echo "FAIL: a warm start did not mount the pack"
                exit 1
            fi
            echo "$kind pair $i, program $((b + 1)): ${seconds[$kind,$i,$b]}"
        done
    done
done

echo
echo "seconds to the end of loading / to the menu; ratio = second program / first"
printf '%-6s %5s %15s %15s %15s\n' kind pair "first program" "second program" ratio
for kind in warm first; do
    for i in $(seq 1 "$pairs"); do
        read -r l0 m0 <<< "${seconds[$kind,$i,0]}"
        read -r l1 m1 <<< "${seconds[$kind,$i,1]}"
        printf '%-6s %5s %15s %15s %15s\n' "$kind" "$i" "$l0 / $m0" "$l1 / $m1" \
            "$(awk -v a="$l0" -v b="$l1" -v c="$m0" -v d="$m1" 'BEGIN { printf "%.2f / %.2f", b / a, d / c }')"
    done
done
