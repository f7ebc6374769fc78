#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Picture decoding benchmark: the chooser's preview and OK for a 4 MB phone-sized JPEG
# (made here with ImageMagick), a typical EMF and a tiny picture (the helper's start-up),
# through the confined helper against decoding in the program's own process.
#
#   bench/picture_decode.sh [runs]        (default 11 runs of each)
#
# Target: the helper costs at most 1.3 x the in-process time plus its start (~15 ms).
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
# 12 megapixels of fine detail, about 4 MB at quality 92, like a phone's photo.
convert -size 4032x3024 plasma:fractal -blur 0x0.6 -attenuate 0.2 +noise Gaussian -quality 92 \
    "$work/phone.jpg"
ls -l "$work/phone.jpg" | awk '{ printf "phone.jpg: %.1f MB\n", $5 / 1048576 }'

bench="$build/bench/parquo-bench-picture-decode"
for file in "$work/phone.jpg" "$pictures/good/emf/uemf-test_libuemf_ref.emf" \
    "$pictures/good/jpg/own-size-1x1.jpg"; do
    QT_QPA_PLATFORM=offscreen "$bench" "$build/parquo-picture-helper" "$file" "$runs"
done
