#!/bin/bash
# shot_compare.sh on small made pictures: an equal shot passes, a change
# inside a mask passes, a change outside fails and leaves the masked shot and
# the difference picture, a TGA whose rows run from the bottom is read
# upright, and a missing reference is an error, not a pass.
set -u
compare_shot="$(cd "$(dirname "$0")" && pwd)/shot_compare.sh"
command -v convert > /dev/null || { echo "convert not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# A 40 x 30 reference: blue top half, red bottom half.
convert -size 40x15 xc:blue -size 40x15 xc:red -append PNG24:reference.png
# The same at four times the size, as the game's window would give it.
convert reference.png -scale 400% shot.png
out=$("$compare_shot" shot.png reference.png out 0.01) || fail "an equal shot failed: $out"
echo "$out" | grep -qF "reference: difference 0, tolerance 0.01" || fail "unexpected report: $out"

# A yellow square in the top left corner: caught, unless masked.
convert shot.png -fill yellow -draw "rectangle 0,0 39,39" changed.png
"$compare_shot" changed.png reference.png out 0.01 > result.txt
[ $? -eq 1 ] || fail "a changed shot passed: $(cat result.txt)"
[ -s out/reference_shot.png ] && [ -s out/reference_diff.png ] || fail "no shot or difference picture left"
rm -rf out
"$compare_shot" changed.png reference.png out 0.01 10x10+0+0 > result.txt ||
    fail "a change inside the mask failed: $(cat result.txt)"
[ -e out ] && fail "a pass left pictures behind"

# The game's TGA: 24-bit, origin at the bottom left, so the file's first
# row is the picture's bottom row (red), its last the top row (blue).
{
    printf '\0\0\2\0\0\0\0\0\0\0\0\0\50\0\36\0\30\0'
    for _ in $(seq 1 $((40 * 15))); do printf '\0\0\377'; done
    for _ in $(seq 1 $((40 * 15))); do printf '\377\0\0'; done
} > shot.tga
"$compare_shot" shot.tga reference.png out 0.01 > result.txt ||
    fail "a bottom-up TGA was not read upright: $(cat result.txt)"

"$compare_shot" shot.png missing.png out 0.01 > result.txt
[ $? -eq 2 ] || fail "a missing reference did not give exit 2: $(cat result.txt)"
echo "PASS"
