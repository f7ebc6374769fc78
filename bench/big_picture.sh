#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Memory of a big picture: Parquo's resident memory 1.5 s after its board is on
# screen, with a default picture of 1000 x 750 pixels and with a 4000 x 3000 one
# (a 12 MP phone photo), on a private 1600 x 1200 virtual X display, at one device
# pixel to the pixel and again at two (QT_SCALE_FACTOR=2). The pictures are made
# with ImageMagick in a scratch program folder.
#
#   bench/big_picture.sh [runs]    (default 5 runs of each, interleaved; medians)
#
# Target, at either scale: the 4000 x 3000 picture costs at most 1.2 x the 1000 x 750
# one (it is scaled down to fit the screen, and only the scaled copy is kept, its
# pixels shared by the tiles and the viewer). At two device pixels to the pixel the
# board is half as large in logical pixels and the picture is held in device pixels.
# BENCH_BIG sets the big picture's size (WxH) and BENCH_SCREEN the display
# (WxHxDepth), to compare with a picture the screen takes unscaled; PARQUO_PROGRAM measures another build of the
# program, its picture helper beside it; BUILD_DIR chooses the Release build
# folder (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
screen=${BENCH_SCREEN:-1600x1200x24}
. bench/display.sh
program=${PARQUO_PROGRAM:-$build/parquo}

# setup <width> <height>: a program folder with a default picture of that size.
setup() {
    folder="$results/$1x$2"
    mkdir -p "$folder"
    cp "$program" "$folder/parquo"
    cp "$(dirname "$program")/parquo-picture-helper" "$folder/"
    convert -size "$1x$2" gradient:red-blue -quality 90 "$folder/leopard.jpg"
}
big=${BENCH_BIG:-4000x3000}
setup 1000 750
setup "${big%x*}" "${big#*x}"

"$probe" Parquo picture "$results/1000x750/parquo" >/dev/null  # warm-up, not counted
i=0
while [ "$i" -lt "$runs" ]; do
    for scale in 1 2; do
        QT_SCALE_FACTOR=$scale "$probe" Parquo picture "$results/1000x750/parquo" \
            >>"$results/small-$scale"
        QT_SCALE_FACTOR=$scale "$probe" Parquo picture "$results/$big/parquo" >>"$results/big-$scale"
    done
    i=$((i + 1))
done

echo "runs: $runs of each, interleaved, display :$display ($screen)"
for scale in 1 2; do
    small_kb=$(median "$results/small-$scale" 2)
    big_kb=$(median "$results/big-$scale" 2)
    ratio=$(ratio "$big_kb" "$small_kb")
    echo "at $scale device pixel(s) to the pixel:"
    printf '  %-28s %9s kB\n' "1000 x 750 default picture" "$small_kb"
    printf '  %-28s %9s kB\n' "${big%x*} x ${big#*x} default picture" "$big_kb"
    echo "  memory ratio $ratio (target <= 1.20): $(verdict "$ratio" 1.20)"
done
