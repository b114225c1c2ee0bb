#!/bin/bash
# The pack tool end to end: build a pack from a folder, list it, extract each
# entry and compare, and refuse damaged packs with a message and a failure.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p src/Textures src/a .unused src/.hidden_dir
printf 'hello\n' > src/Textures/Stone.DDS
printf 'AB' > src/ab
printf '\000\001\002\377' > src/a/b
: > src/empty
printf 'secret' > src/.hidden
printf 'secret' > src/.hidden_dir/x

"$tool" build src out.pack || fail "build exited $?"
[ -f out.pack ] || fail "no pack written"
ls out.pack.tmp* > /dev/null 2>&1 && fail "temporary file left behind"

# name size offset, in table order (unsigned bytes: the backslash before b)
expected='a\b 4 88
ab 2 92
empty 0 94
textures\stone.dds 6 94'
listed=$("$tool" list out.pack) || fail "list exited $?"
[ "$listed" = "$expected" ] || fail "list gave:
$listed"
[ "$(stat -c %s out.pack)" = 100 ] || fail "pack size $(stat -c %s out.pack)"

"$tool" extract out.pack 'TEXTURES\Stone.dds' > got || fail "extract exited $?"
cmp -s got src/Textures/Stone.DDS || fail "extracted bytes differ (textures)"
"$tool" extract out.pack 'a\b' > got || fail "extract exited $?"
cmp -s got src/a/b || fail "extracted bytes differ (a\\b)"
"$tool" extract out.pack empty > got || fail "extract exited $?"
[ -s got ] && fail "empty entry not empty"

# Errors: each exits non-zero and says why on standard error.
check_error() {
    local what=$1 pattern=$2
    shift 2
    "$@" > out.txt 2> err.txt && fail "$what: exited 0"
    grep -q "$pattern" err.txt || fail "$what: message was: $(cat err.txt)"
}
check_error "missing entry" "holds no entry" "$tool" extract out.pack nothing.txt
check_error "missing pack" "not a valid pack" "$tool" list missing.pack
head -c 40 out.pack > cut_table.pack
check_error "cut table" "not a valid pack" "$tool" list cut_table.pack
head -c 96 out.pack > cut_data.pack
check_error "cut data" "runs past the end" "$tool" list cut_data.pack
check_error "cut data extract" "runs past the end" "$tool" extract cut_data.pack empty
printf 'NOTAPACK....' > wrong.pack
check_error "wrong magic" "not a pack" "$tool" list wrong.pack
check_error "missing folder" "can't build" "$tool" build nowhere other.pack
[ -e other.pack ] && fail "pack written from a missing folder"
check_error "usage" "usage" "$tool" frobnicate

# A link to a folder above it is left out with a warning, and the build goes on.
mkdir loop
printf 'x' > loop/f
ln -s .. loop/up
"$tool" build loop loop.pack 2> err.txt || fail "build with a folder link exited $?"
grep -q "Folder link up is left out of the pack" err.txt || fail "link warning was: $(cat err.txt)"
[ "$("$tool" list loop.pack)" = "f 1 25" ] || fail "pack with a folder link lists: $("$tool" list loop.pack)"
echo "PASS"
