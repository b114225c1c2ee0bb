#!/bin/bash
# Runs fuzz targets of a fuzz build, each for a given time.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]   (no target: all of them)
# Targets are the names of fuzz/*_fuzzer.cpp without "_fuzzer" (pack, script,
# ...). Each keeps its growing corpus in BUILD_DIR/corpus/<target> and
# starts from the committed seeds (fuzz/corpus/<target>) and the generated
# ones (BUILD_DIR/seeds/<target>); a crash, leak or time-out is saved in
# BUILD_DIR/findings/<target>/. The exit status is 1 when any target found
# something. ZOV_FUZZ_FLAGS adds libFuzzer flags (e.g. "-workers=2 -jobs=2");
# ZOV_FUZZ_JOBS sets how many targets run at once (default: the processors).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: $0 BUILD_DIR SECONDS [TARGET...]}
shift 2
build=$(cd "$build" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$here"/*_fuzzer.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name%_fuzzer}")
    done
fi

# Binary seeds come from the engine's own writers.
rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds" || { echo "fuzz: writing the seeds failed" >&2; exit 1; }

# The game's shipped files are seeds of their parsers too: copied, since a
# file given to libFuzzer is run alone instead of seeding. Sounds come from
# a built game folder (ZOV_GAME_DIR, else build/game/), when there is one;
# of the long music files only the first 8 KB, the stream's headers and its
# first packets (more only slows each input).
content="$here/../content"
game=${ZOV_GAME_DIR:-$here/../build/game}
ship() {
    local target=$1
    shift
    mkdir -p "$build/seeds/$target"
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$build/seeds/$target/"
    done
}
ship interface $(find "$content" -name '*.interface')
ship config_line "$content/config.ini"
ship location_config "$content"/config/location*.config
ship bonus_config "$content"/config/bonus_*.config
ship sound_script "$content"/sounds/*.sample "$content"/music/*.stream
if [ -d "$game/sounds" ]; then
    ship wav $(find "$game/sounds" -name '*.wav' -size -64k)
fi
if [ -d "$game/music" ]; then
    for file in "$game"/music/*.ogg; do
        [ -f "$file" ] && head -c 8192 "$file" > "$build/seeds/ogg/shipped_$(basename "$file")"
    done
fi

# Leaks inside the libraries we call are suppressed by library (lsan.supp).
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# fuzz_one TARGET: one target's run, its output in findings/TARGET.log and
# its exit status in findings/TARGET.status.
fuzz_one() {
    local target=$1
    local program="$build/fuzz/${target}_fuzzer"
    local corpus="$build/corpus/$target"
    local findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    local seeds=()
    [ -d "$here/corpus/$target" ] && seeds+=("$here/corpus/$target")
    [ -d "$build/seeds/$target" ] && seeds+=("$build/seeds/$target")
    # The game's own effects are seeds of the effect file too.
    [ "$target" = effect ] && seeds+=("$here/../content/fx/dx8")
    local flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
    [ -f "$here/dict/$target.dict" ] && flags+=(-dict="$here/dict/$target.dict")
    local status=0
    # shellcheck disable=SC2086
    "$program" "${flags[@]}" ${ZOV_FUZZ_FLAGS:-} "$corpus" "${seeds[@]}" > "$build/findings/$target.log" 2>&1 || status=$?
    echo $status > "$build/findings/$target.status"
}

# Each target is one process: as many run side by side as there are
# processors (ZOV_FUZZ_JOBS, else nproc), each for the whole time given.
parallel=${ZOV_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
failed=()
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    rm -f "$build/findings/$target.status"
    if [ ! -x "$build/fuzz/${target}_fuzzer" ]; then
        echo "fuzz: no target $target ($build/fuzz/${target}_fuzzer)" >&2
        failed+=("$target")
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n
    done
    echo "=== fuzz $target for ${seconds}s"
    fuzz_one "$target" &
done
wait

for target in "${targets[@]}"; do
    [ -f "$build/findings/$target.status" ] || continue
    if [ "$(cat "$build/findings/$target.status")" != 0 ]; then
        failed+=("$target")
        echo "fuzz: $target found something; see $build/findings/$target.log and $build/findings/$target/" >&2
        tail -n 40 "$build/findings/$target.log" >&2
    fi
    echo "--- $target"
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/findings/$target.log" | tail -n 2
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: no findings"
