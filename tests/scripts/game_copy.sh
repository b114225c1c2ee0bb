# Sourced by the program tests: a run's own copy of the game folder, the
# texture cache that a first start packed, for the runs that start later,
# and what a failed run shows of its log.

# copy_game FROM TO: the game folder's files, without the build system's own
# in it (its object files alone weigh as much as the game, and every run
# makes a copy).
copy_game() {
    local entry
    mkdir -p "$2" || return 1
    for entry in "$1"/*; do
        case ${entry##*/} in
            CMakeFiles | Makefile | build.ninja | cmake_install.cmake | CTestTestfile.cmake | *.stamp | IconResource.cpp)
                continue ;;
        esac
        cp -r "$entry" "$2"/ || return 1
    done
}

# seed_texture_cache DATAFOLDER: the pack that the suite's first start made
# (ZOV_TEST_TEXTURE_CACHE, scripts/texture_cache.sh), linked into the data
# folder, so that the run starts as a player's later start does. A first
# start converts every picture: half a minute of processor time and half a
# gigabyte of disk, which many runs side by side took from a small machine
# until its disk was full. The game only reads the pack it mounts; a new
# pack is written beside it and renamed over the link, never into it.
seed_texture_cache() {
    [ -n "${ZOV_TEST_TEXTURE_CACHE:-}" ] || return 0
    [ -f "$ZOV_TEST_TEXTURE_CACHE" ] || { echo "no texture cache pack at $ZOV_TEST_TEXTURE_CACHE"; return 1; }
    mkdir -p "$1" && ln -sf "$ZOV_TEST_TEXTURE_CACHE" "$1/${ZOV_TEST_TEXTURE_CACHE##*/}"
}

# log_end LOG: the log's errors and its last lines, for a failure: ctest cuts
# a test's output short, so a whole log would hide its end.
log_end() {
    [ -f "$1" ] || return 0
    grep -F -e "[Error]" -e "[Critical]" "$1" | tail -20
    tail -60 "$1"
}
