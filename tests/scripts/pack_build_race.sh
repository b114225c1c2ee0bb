#!/bin/bash
# pack build killed at random moments, and builds of one pack at once: the
# pack path always holds one whole pack, the old one or a new one, and a
# build that was not killed exits 0. A killed build may leave its temporary
# beside the pack, named PACK.tmp. and six characters; nothing else.
set -u
tool=$(realpath "$1")
kill_rounds=${2:-12}
race_rounds=${3:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Two sources with different names and bytes; one big file each, so that a
# build spends most of its time writing and two builds overlap there.
mkdir -p old/a new/b/c
for i in 1 2 3; do
    head -c 4096 /dev/urandom > "old/a/o$i"
    head -c 4096 /dev/urandom > "new/b/c/n$i"
done
head -c 8388608 /dev/urandom > old/a/big
head -c 8388608 /dev/urandom > new/b/c/big
"$tool" build old old.pack || fail "reference build of old exited $?"
"$tool" build new new.pack || fail "reference build of new exited $?"
"$tool" list old.pack > old.list && "$tool" list new.pack > new.list || fail "reference list"

# The pack is one of the references byte for byte, lists as it, and gives
# back one entry's bytes; which says which.
check_whole() {
    local what=$1
    if cmp -s dest.pack old.pack; then
        "$tool" list dest.pack | cmp -s - old.list || fail "$what: list differs from the old pack's"
        "$tool" extract dest.pack 'a\o2' | cmp -s - old/a/o2 || fail "$what: extracted bytes differ"
        which=old
    elif cmp -s dest.pack new.pack; then
        "$tool" list dest.pack | cmp -s - new.list || fail "$what: list differs from the new pack's"
        "$tool" extract dest.pack 'b\c\n2' | cmp -s - new/b/c/n2 || fail "$what: extracted bytes differ"
        which=new
    else
        fail "$what: the pack is neither the old one nor the new one ($(stat -c %s dest.pack) bytes)"
    fi
}

# Only the pack and temporaries named after it may be left in the folder;
# temporaries says how many of those there are.
count_temporaries() {
    local f
    temporaries=0
    for f in dest.pack*; do
        case $f in
            dest.pack) ;;
            dest.pack.tmp.??????) temporaries=$((temporaries + 1)) ;;
            *) fail "unexpected file $f beside the pack" ;;
        esac
    done
}

start=$EPOCHREALTIME
"$tool" build new dest.pack || fail "timed build exited $?"
end=$EPOCHREALTIME
build_us=$(( (${end/./} - ${start/./}) ))
[ "$build_us" -gt 0 ] || build_us=100000

# SIGKILL at a random moment between the start and a little after the end.
kept=0 replaced=0 left=0
for round in $(seq 1 "$kill_rounds"); do
    cp old.pack dest.pack
    "$tool" build new dest.pack 2> /dev/null &
    pid=$!
    delay=$(( RANDOM * 32768 + RANDOM ))
    delay=$(( delay % (build_us * 6 / 5 + 1) ))
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    check_whole "kill round $round"
    if [ "$which" = old ]; then kept=$((kept + 1)); else replaced=$((replaced + 1)); fi
    count_temporaries
    left=$((left + temporaries))
    rm -f dest.pack.tmp.??????
done

# Two builds of one pack from different folders at once: both exit 0.
olds=0 news=0
for round in $(seq 1 "$race_rounds"); do
    cp old.pack dest.pack
    "$tool" build old dest.pack & a=$!
    "$tool" build new dest.pack & b=$!
    wait "$a" || fail "race round $round: the build of old exited $?"
    wait "$b" || fail "race round $round: the build of new exited $?"
    check_whole "race round $round"
    if [ "$which" = old ]; then olds=$((olds + 1)); else news=$((news + 1)); fi
    count_temporaries
    [ "$temporaries" = 0 ] || fail "race round $round: a temporary was left"
done

echo "kill: $kill_rounds rounds, old pack kept $kept, new pack $replaced, temporaries left $left"
echo "race: $race_rounds rounds, old won $olds, new won $news"
echo "PASS"
