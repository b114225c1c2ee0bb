#!/bin/bash
# Time from the process start to the main menu's Enter, headless, as the
# median of RUNS starts (default 9) after a first one that converts the
# textures and packs the texture cache (reported on its own); beside it the
# loading thread's own time (first task to last), the start to the end of
# loading as the main thread sees it (the logo's line that starts its
# shrink), and apart from it the logo's share after loading (its shrink and
# publisher logo, 8 s by design), so that loading shows on its own.
# Run by hand:
#   tests/benchmarks/startup_time.sh build/game/lanternfall build/game build/tools/pack \
#       content/resources/textures/loading [RUNS]
set -u
runs=${5:-9}
source "$(dirname "$(realpath "$0")")/../scripts/game_env.sh" "$1" "$2" "$3" "$4"

# The log's time stamp of the first line holding the text, in milliseconds
# since the epoch: "[MM/DD/YY HH:MM:SS.mmm]".
stamp() {
    local line
    line=$(grep -F -- "$1" "$log" | head -1) || return 1
    [[ $line =~ ^\[([0-9]{2})/([0-9]{2})/([0-9]{2})\ ([0-9:]{8})\.([0-9]{3})\] ]] || return 1
    local seconds
    seconds=$(date -d "20${BASH_REMATCH[3]}-${BASH_REMATCH[1]}-${BASH_REMATCH[2]} ${BASH_REMATCH[4]}" +%s)
    echo $((seconds * 1000 + 10#${BASH_REMATCH[5]}))
}

# Whole milliseconds: the shell's arithmetic takes no fractions.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

totals=()
threads=()
loads=()
logos=()
for i in $(seq 0 "$runs"); do
    began=$(( $(date +%s%N) / 1000000 ))
    start
    wait_line "$log" "MainMenu entered" || fail "run $i: the main menu was not entered"
    close_and_wait
    menu=$(stamp "MainMenu entered") || fail "run $i: no time stamp"
    first=$(stamp "Precaching resources:....")
    last=$(stamp "Resources have been precached.")
    loaded=$(stamp "QMRLogo: phase 3 after ") || fail "run $i: the logo's shrink is not in the log"
    if [ "$i" -eq 0 ]; then
        echo "first start (textures converted, cache packed): start to menu $((menu - began)) ms," \
             "loading thread $((last - first)) ms, start to the end of loading $((loaded - began)) ms"
        continue
    fi
    totals+=($((menu - began)))
    threads+=($((last - first)))
    loads+=($((loaded - began)))
    logos+=($((menu - loaded)))
    echo "run $i: start to menu $((menu - began)) ms; loading: thread $((last - first)) ms," \
         "start to its end $((loaded - began)) ms; the logo after loading $((menu - loaded)) ms"
done
total=$(printf '%s\n' "${totals[@]}" | median)
thread=$(printf '%s\n' "${threads[@]}" | median)
load=$(printf '%s\n' "${loads[@]}" | median)
logo=$(printf '%s\n' "${logos[@]}" | median)
echo "median of $runs: start to the main menu's Enter $total ms, of which loading (start to its end)" \
     "$load ms with the loading thread $thread ms," \
     "and the logo's share after loading (shrink and publisher logo) $logo ms" \
     "($(awk -v l="$logo" -v t="$total" 'BEGIN { printf "%.2f", l / t }') of the whole)"
