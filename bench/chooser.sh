#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Chooser benchmark, on a private virtual X display: opening folders of 10,000 and
# 100,000 picture names (empty files) until the file list is painted, against `ls -1`
# of the same folder, with the memory the listing adds and the time to scroll a page;
# and 15 Down presses in the file list at key-repeat rate over phone-sized photos (made
# here with ImageMagick): how long the preview still changes after the last key.
#
#   bench/chooser.sh [listing|keys|all]
#
# Targets: a folder opened and painted within 2 x `ls -1`, at most 15 MB added, a page
# scrolled within one frame; the preview settled within 1.2 x one preview's time after
# the last key. BUILD_DIR chooses the Release build folder (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}
. bench/display.sh
probe="$build/bench/parquo-bench-chooser-probe"

if [ "$part" = listing ] || [ "$part" = all ]; then
    for count in 10000 100000; do
        folder="$results/folders/$count"
        mkdir -p "$folder/albums" "$folder/holidays" "$folder/.thumbnails"
        (cd "$folder" && awk -v n="$count" 'BEGIN { for (i = 1; i <= n; i++)
            printf "IMG_%06d%s.jpg%c", i, (i % 7 ? "" : " the long way round, at dusk"), 0 }' |
            xargs -0 touch)
        "$probe" listing "$folder"  # a process each: the memory figure starts from a fresh heap
    done
fi
if [ "$part" = keys ] || [ "$part" = all ]; then
    # 12 megapixels of fine detail, about 4 MB at quality 92, like a phone's photo.
    mkdir -p "$results/photos"
    convert -size 4032x3024 plasma:fractal -blur 0x0.6 -attenuate 0.2 +noise Gaussian \
        -quality 92 "$results/photos/IMG_00.jpg"
    for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15; do
        cp "$results/photos/IMG_00.jpg" "$results/photos/IMG_$i.jpg"
    done
    "$probe" keys "$results/photos" "$build/parquo-picture-helper"
fi
