# Sourced by the runs that drive the game through its start script
# (route.lua appended to the shipped one): send a Lua line, wait for what
# the driver or the play screen reported, for a log line, for a level.
# The sourcing script gives pid, log, wait_line (game_env.sh) and fail.

# send LUA: runs the line in the game; waits until it was taken.
send() {
    printf '%s\n' "$1" > route_in.tmp && mv route_in.tmp route_in.lua
    for _ in $(seq 1 "$(tenths 300)"); do
        [ -e route_in.lua ] || break
        kill -0 $pid 2>/dev/null || fail "the game ended before it took: $1"
        sleep 0.1
    done
    [ -e route_in.lua ] && fail "the game did not take: $1"
    [ -s route_error.txt ] && fail "the line failed: $1: $(cat route_error.txt)"
}

# event TEXT [TENTHS]: until the play screen or the driver reported it.
event() {
    wait_line route_events.txt "$1" "${2:-600}" || fail "no event \"$1\": $(cat route_events.txt 2>/dev/null)"
}

# line TEXT [TENTHS]: until the log holds it.
line() {
    wait_line "$log" "$1" "${2:-600}" || fail "no log line \"$1\""
}

# level LOCATION STAGE: until the play screen has started that level and
# shows it alone: the map's slide enters it once under the map, the switch
# once more.
level() {
    for _ in $(seq 1 "$(tenths 600)"); do
        [ "$(grep -cxF "level $1 $2 0" route_events.txt 2>/dev/null)" -ge 2 ] && return 0
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    fail "level $1 $2 was not entered twice: $(cat route_events.txt 2>/dev/null)"
}
