#!/bin/bash
# Time from the process start to the main menu's Enter, headless, as the
# median of RUNS starts (default 9) after a first one that converts the
# textures and packs the texture cache (reported on its own); beside it the
# loading thread's own time (first task to last) and its share of the whole,
# and the logo screen's time from the end of loading to the menu (its shrink
# and publisher logo, 8 s by design), so that loading shows apart from it.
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

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

totals=()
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
    if [ "$i" -eq 0 ]; then
        echo "first start (textures converted, cache packed): start to menu $((menu - began)) ms," \
             "loading thread $((last - first)) ms"
        continue
    fi
    totals+=($((menu - began)))
    loads+=($((last - first)))
    logos+=($((menu - last)))
    echo "run $i: start to menu $((menu - began)) ms, loading thread $((last - first)) ms," \
         "loading end to menu $((menu - last)) ms"
done
total=$(printf '%s\n' "${totals[@]}" | median)
load=$(printf '%s\n' "${loads[@]}" | median)
logo=$(printf '%s\n' "${logos[@]}" | median)
echo "median of $runs: start to the main menu's Enter $total ms; loading thread $load ms" \
     "($(awk -v l="$load" -v t="$total" 'BEGIN { printf "%.2f", l / t }') of it);" \
     "start to menu without the logo's wait after loading $((total - logo)) ms; that wait $logo ms"
