#!/bin/bash
# Compares a screenshot of the running game with a committed reference
# picture.
#   shot_compare.sh SHOT REFERENCE OUTDIR TOLERANCE [MASK...]
# SHOT is the game's own TGA screenshot or a PNG of the window, of any size;
# it is scaled to the reference's size (references are small, 4:3 like the
# window). Each MASK, WxH+X+Y in reference pixels, is painted black in both
# pictures before the comparison: regions whose content rand() or the clock
# decides (eggs, pieces, clouds, sparkles). The difference is the root mean
# square of the channel differences, 0 (equal) to 1; the shot passes when
# it is at most TOLERANCE.
# Prints "NAME: difference D, tolerance T" (NAME is the reference's name
# without folder and .png). A failure also leaves OUTDIR/NAME_shot.png (the
# scaled, masked shot) and OUTDIR/NAME_diff.png (the difference picture)
# and exits 1; a missing shot or reference exits 2; exit 77 without
# ImageMagick.
# ZOV_UPDATE_REFERENCE=1 writes the scaled shot as the new reference
# instead (look at it before committing it).
set -u
if [ $# -lt 4 ]; then
    echo "usage: shot_compare.sh SHOT REFERENCE OUTDIR TOLERANCE [MASK...]" >&2
    exit 2
fi
shot=$1
reference=$2
outdir=$3
tolerance=$4
shift 4
for tool in convert compare identify; do
    command -v "$tool" > /dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
name=$(basename "${reference%.png}")
[ -s "$shot" ] || { echo "$name: no shot $shot"; exit 2; }

# A TGA's rows may run from the bottom: puts them upright.
# The box filter averages whole pixels, so a shot of twice or four times the
# reference's size scales the same way every time.
scaled() {
    convert "$shot" -auto-orient -alpha off -filter Box -resize "$1!" -type TrueColor "$2"
}

if [ "${ZOV_UPDATE_REFERENCE:-0}" = 1 ]; then
    size=${ZOV_REFERENCE_SIZE:-200x150}
    mkdir -p "$(dirname "$reference")"
    scaled "$size" "PNG24:$reference" || exit 2
    echo "$name: reference written ($size)"
    exit 0
fi
[ -s "$reference" ] || { echo "$name: no reference $reference"; exit 2; }

size=$(identify -format '%wx%h' "$reference") || exit 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
masks=()
for mask in "$@"; do
    # WxH+X+Y -> the rectangle's corners for -draw.
    if ! [[ $mask =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        echo "$name: bad mask $mask (WxH+X+Y)"
        exit 2
    fi
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    masks+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
done
scaled "$size" "$tmp/shot.png" || exit 2
convert "$tmp/shot.png" -fill black "${masks[@]}" "PNG24:$tmp/shot_masked.png" || exit 2
convert "$reference" -alpha off -type TrueColor -fill black "${masks[@]}" "PNG24:$tmp/reference.png" || exit 2

# compare prints "absolute (normalised)" on its error output and exits 1
# when the pictures differ at all, 2 on an error.
measured=$(compare -metric RMSE "$tmp/shot_masked.png" "$tmp/reference.png" "$tmp/diff.png" 2>&1)
[ $? -le 1 ] || { echo "$name: compare failed: $measured"; exit 2; }
difference=$(echo "$measured" | sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
[ -n "$difference" ] || { echo "$name: no difference measured: $measured"; exit 2; }
echo "$name: difference $difference, tolerance $tolerance"
if awk -v d="$difference" -v t="$tolerance" 'BEGIN { exit !(d <= t) }'; then
    exit 0
fi
mkdir -p "$outdir"
cp "$tmp/shot_masked.png" "$outdir/${name}_shot.png"
cp "$tmp/diff.png" "$outdir/${name}_diff.png"
echo "$name: FAILED; see $outdir/${name}_shot.png and $outdir/${name}_diff.png"
exit 1
