#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Picture decoding benchmark: the chooser's preview and OK for JPEGs of 100 x 75, 1920 x 1080
# and 4032 x 3024 pixels (a phone's photo, made here with ImageMagick) and a typical EMF,
# through the confined helper against decoding in the program's own process, and the
# JPEGs against libjpeg's djpeg at the scale that libjpeg picks for a full HD board.
#
#   bench/picture_decode.sh [runs]        (default 11 runs of each)
#
# The preview is decoded to fit twice its box (370 x 258), OK to fit the board. Targets
# for the preview (the helper started ahead while the program is idle): 4032 x 3024 JPEG
# <= 1.15 x `djpeg -scale 1/2`; 1920 x 1080 <= 1.3 x `djpeg -scale 3/4` + 5 ms; 100 x 75
# <= 6 ms; the EMF <= 1.3 x in process. "first in a fresh process" is the same decode
# in process as the first of a new process, after the set-up of a helper started ahead.
# A photo fitted to the board is decoded by libjpeg at the smallest eighth of its size that
# is at least twice the board's, then reduced by one Lanczos pass: the 12-megapixel photo so
# fitted at most 1.3 x what Qt's decoder and scaling took (about 150 ms through the helper
# on a 15-core machine). The 108-megapixel photo (12000 x 9000, past the 64-megapixel limit)
# is decoded at a fraction of its size.
# BUILD_DIR chooses the Release build folder (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-11}
build=${BUILD_DIR:-build-bench}
pictures=tests/data/pictures

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF \
    -DPARQUO_SANITIZE=OFF >/dev/null
cmake --build "$build" --parallel 4 --target parquo-bench-picture-decode parquo-picture-helper >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Fine detail at quality 92, about 4 MB for the phone's 12 megapixels.
for size in 100x75 1920x1080 4032x3024; do
    convert -size "$size" plasma:fractal -blur 0x0.6 -attenuate 0.2 +noise Gaussian \
        -quality 92 "$work/photo-$size.jpg"
done

# The median of `runs` runs of a command, in milliseconds.
median_ms() {
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
        i=$((i + 1))
    done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

for pair in 100x75:1/1 1920x1080:3/4 4032x3024:1/2; do
    size=${pair%%:*}
    scale=${pair#*:}
    echo "djpeg -scale $scale photo-$size.jpg: $(median_ms djpeg -scale "$scale" \
        "$work/photo-$size.jpg") ms"
done

bench="$build/bench/parquo-bench-picture-decode"
QT_QPA_PLATFORM=offscreen "$bench" --enlarge "$work/photo-4032x3024.jpg" 12000 9000 \
    "$work/photo-12000x9000.jpg"
for file in "$work"/photo-100x75.jpg "$work"/photo-1920x1080.jpg "$work"/photo-4032x3024.jpg \
    "$work"/photo-12000x9000.jpg "$pictures/good/emf/uemf-test_libuemf_ref.emf"; do
    QT_QPA_PLATFORM=offscreen "$bench" "$build/parquo-picture-helper" "$file" "$runs"
done
