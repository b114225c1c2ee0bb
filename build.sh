#!/bin/bash
# Sets up, builds and then runs the game or the tests.
#   ./build.sh run [ARGS...]   build and start the game from its game folder
#   ./build.sh test            build and run every test (headless)
#   ./build.sh fuzz [SECONDS] [TARGET...]
#                              build the fuzz targets with clang and the
#                              sanitizers (build-fuzz/) and run each for
#                              SECONDS (default 60); no target: all of them
#   ./build.sh asan            the tests built with AddressSanitizer and
#                              UndefinedBehaviorSanitizer, in build-asan/
#   ./build.sh tsan            the tests built with ThreadSanitizer, in build-tsan/
# With ZOV_WERROR=ON in the environment, compiler warnings fail the build (CI).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
    run|test|fuzz) dir=build; sanitize= ;;
    asan) dir=build-asan; sanitize=address ;;
    tsan) dir=build-tsan; sanitize=thread ;;
    *) echo "usage: $0 run [ARGS...] | test | asan | tsan | fuzz [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

packages=(g++ cmake make ninja-build pkg-config
    libboost-dev libboost-thread-dev libboost-serialization-dev
    libluabind-dev liblua5.2-dev libsdl2-dev libx11-dev libjpeg-dev
    libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    libstb-dev libvorbis-dev libfreetype-dev zlib1g-dev fonts-dejavu-core
    librsvg2-bin libgtest-dev libbenchmark-dev libunwind-dev libdw-dev)
if [ "$mode" != run ]; then
    packages+=(xvfb xauth xdotool imagemagick locales sox x11-utils procps)
fi
if [ "$mode" = fuzz ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# New build folders use Ninja, which starts a library's users' compiles
# before the library is linked; a folder made with another generator keeps it.
generator() {
    [ -f "$1/CMakeCache.txt" ] || echo "-GNinja"
}
if [ "$mode" = fuzz ]; then
    seconds=${1:-60}
    [ $# -gt 0 ] && shift
    CC=clang CXX=clang++ cmake $(generator build-fuzz) -S . -B build-fuzz -DZOV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz -j"$jobs"
    exec fuzz/run.sh build-fuzz "$seconds" "$@"
fi

cmake $(generator "$dir") -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOV_SANITIZE="$sanitize" -DZOV_WERROR="${ZOV_WERROR:-OFF}"
cmake --build "$dir" -j"$jobs"

if [ "$mode" = run ]; then
    cd "$dir/game"
    exec ./lanternfall "$@"
fi

# A failed test's own words come last, where a reader of only the end of
# the output (a CI summary) sees them: each failed test's last lines, then
# its lines that say what failed.
failed_tests_tail() {
    local failed=Testing/Temporary/LastTestsFailed.log
    [ -f "$failed" ] || return 0
    local name
    while IFS=: read -r _ name; do
        echo "=== the end of $name's output"
        awk -v name="$name" '
            /^[0-9]+\/[0-9]+ Test: / { inside = (substr($0, index($0, "Test: ") + 6) == name); next }
            inside && $0 == "<end of output>" { inside = 0 }
            !inside { next }
            { tail[n++ % 20] = $0 }
            /^FAIL|: Failure$|^\[  FAILED/ && m < 10 { said[m++] = $0 }
            END {
                for (i = (n > 20 ? n - 20 : 0); i < n; i++) print tail[i % 20]
                for (i = 0; i < m; i++) print "=== " name ": " said[i]
            }' Testing/Temporary/LastTest.log
    done < "$failed"
}

# The least free space, in MB, on the disks the tests write to (the build
# folder and the temporary folder), sampled each second into FILE: a full
# disk fails every run of the game at once, each for another reason.
watch_disk() {
    local least= now
    while sleep 1; do
        now=$(df -P -k . "${TMPDIR:-/tmp}" 2>/dev/null | awk 'NR > 1 { print int($4 / 1024) }' | sort -n | head -1) || true
        [ -n "$now" ] || continue
        if [ -z "$least" ] || [ "$now" -lt "$least" ]; then
            least=$now
            echo "$least" > "$1"
        fi
    done
}

# Sanitizer builds give their tests the sanitizers' options themselves.
cd "$dir"
rm -f Testing/Temporary/LastTestsFailed.log
if [ -n "$sanitize" ]; then
    rm -rf sanitizer_reports
    mkdir sanitizer_reports
fi
status=0
rm -f least_free_disk.txt
watch_disk least_free_disk.txt &
watcher=$!
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$jobs" --timeout 600 || status=$?
kill $watcher 2>/dev/null
least_free=$(cat least_free_disk.txt 2>/dev/null || echo ?)
echo "Least free disk space during the tests: $least_free MB"
if [ -n "$sanitize" ]; then
    # The sanitizers write their reports to sanitizer_reports/, one file per
    # process: any report fails the run, also one from a process whose exit
    # code no test reads.
    for report in sanitizer_reports/*; do
        [ -e "$report" ] || continue
        echo "=== sanitizer report $dir/$report"
        cat "$report"
        status=1
    done
fi
if [ $status -ne 0 ]; then
    failed_tests_tail
    echo "=== least free disk space during the tests: $least_free MB"
fi
exit $status
