#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders each good test metafile with LibreOffice Draw and keeps the picture's own area.
# Draw centres the picture on an A4 page (794 x 1123 pixels at 96 dpi), shrunk to fit within
# the page's margins (38 pixels) when larger; the picture's natural size is given beside
# each file.
#
# Usage: make-references.sh  (needs soffice from libreoffice-draw-nogui, and ImageMagick)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/../../../data/pictures/good"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page_width=794
page_height=1123
margin=38
while read -r file width height; do
    mkdir -p "$work/in"
    rm -f "$work/in"/*
    cp "$pictures/$file" "$work/in/"
    soffice --headless --convert-to png --outdir "$work/out" "$work/in/$(basename "$file")" \
        >/dev/null 2>&1
    page="$work/out/$(basename "${file%.*}").png"
    # The shrink to fit the page, in thousandths, and the picture's place on it.
    room_width=$(( page_width - 2 * margin ))
    room_height=$(( page_height - 2 * margin ))
    scale=1000
    if [ "$width" -gt "$room_width" ] || [ "$height" -gt "$room_height" ]; then
        scale=$(( 1000 * room_width / width ))
        [ $(( 1000 * room_height / height )) -lt "$scale" ] &&
            scale=$(( 1000 * room_height / height ))
    fi
    w=$(( width * scale / 1000 ))
    h=$(( height * scale / 1000 ))
    x=$(( (page_width - w) / 2 ))
    y=$(( (page_height - h) / 2 ))
    convert "$page" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
        "$here/$(basename "$file").png"
    rm -f "$page"
done <<'LIST'
emf/emf2svg-EA-test-file-001.emf 614 672
emf/emf2svg-test-007.emf 55 54
emf/emf2svg-test-023.emf 229 135
emf/emf2svg-test-030.emf 635 762
emf/emf2svg-test-104.emf 54 63
emf/emf2svg-test-152.emf 298 231
emf/emf2svg-test-165.emf 946 657
emf/emf2svg-test-166.emf 946 657
emf/emf2svg-test-182.emf 32 9
emf/emf2svg-test-183.emf 1279 721
emf/gdiplus-test.emf 73 71
emf/pillow-drawing.emf 110 110
emf/uemf-test_libuemf_p_ref.emf 1122 794
emf/uemf-test_libuemf_ref.emf 1122 794
emf/uemf-test_mm_anisotropic_ref.emf 1122 794
wmf/gdiplus-test.wmf 770 649
wmf/libwmf-2doorvan.wmf 318 116
wmf/libwmf-Eg.wmf 600 300
wmf/libwmf-anim0002.wmf 395 364
wmf/libwmf-ant.wmf 211 137
wmf/libwmf-arrow01.wmf 169 158
wmf/libwmf-fjftest.wmf 794 1123
wmf/libwmf-formula1.wmf 222 41
wmf/libwmf-fulltest.wmf 1056 816
wmf/libwmf-p0000001.wmf 320 119
wmf/libwmf-p0000016.wmf 546 41
wmf/libwmf-sample2.wmf 300 129
wmf/libwmf-text.wmf 335 340
wmf/pillow-drawing.wmf 110 110
wmf/uemf-test_libuemf_ref.wmf 1122 794
LIST
