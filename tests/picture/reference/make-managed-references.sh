#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the full-size references in managed/ for the PNG, WebP, TIFF, HEIF and AVIF test
# pictures: each decoded by its kind's own command-line decoder (libpng through ImageMagick, dwebp with
# webpmux for an animation's first frame, tiff2rgba, heif-convert, avifdec), then, where the file
# carries a colour profile, turned into sRGB by Little CMS's own tificc (perceptual), and
# written as 8-bit PNG by ImageMagick without any colour change. Needs webp,
# libtiff-tools, libheif-examples, libavif-bin, liblcms2-utils and imagemagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pictures=$here/../../data/pictures/good
out=$here/managed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# decoded FILE OUT.png: the kind's own decoder, pixels as stored.
decoded() {
    case $1 in
    # pngtopam -alphapam leaves an RGB tRNS colour opaque; ImageMagick reads it with libpng.
    *.png) convert "$1" -strip "PNG32:$2" ;;
    *.webp)
        if webpmux -info "$1" | grep -q animation; then
            webpmux -get frame 1 "$1" -o "$work/frame.webp" >/dev/null
            dwebp -quiet "$work/frame.webp" -o "$2"
        else
            dwebp -quiet "$1" -o "$2"
        fi ;;
    *.tif | *.tiff) tiff2rgba "$1" "$work/d.tif" && convert "$work/d.tif" "$2" ;;
    *rot?mir?.avif) heif-convert -q 100 "$1" "$2" >/dev/null ;;  # turned as the file says
    *.avif) avifdec --ignore-icc -d 8 "$1" "$2" >/dev/null ;;
    *) heif-convert -q 100 "$1" "$2" >/dev/null ;;
    esac
}

# managed FILE IN.png OUT.png: into sRGB by the file's own profile, where it has one.
managed() {
    if convert "$1[0]" "$work/p.icc" 2>/dev/null && [ -s "$work/p.icc" ]; then
        convert "$2" -profile "$work/p.icc" -depth 8 "$work/tagged.tif"
        tificc -t0 "$work/tagged.tif" "$work/srgb.tif"
        convert "$work/srgb.tif" -strip "$3"
    else
        convert "$2" -strip "$3"
    fi
    rm -f "$work/p.icc"
}

for file in \
    png/pillow-hopper.png png/pillow-icc_profile.png png/pillow-rgb_trns.png \
    webp/pillow-hopper.webp webp/pillow-transparent.webp webp/pillow-flower2.webp \
    webp/pillow-iss634.webp \
    tif/pillow-hopper.tif tif/pillow-16bit.deflate.tif tif/pillow-hopper.iccprofile.tif \
    tif/pillow-g4_orientation_1.tif tif/pillow-tiff_16bit_RGBa.tiff \
    heif/pillowheif-RGB_8__128x128.heif heif/pillowheif-RGB_10__128x128.heif \
    heif/pillowheif-RGB_12__128x128.heif heif/pillowheif-RGBA_8__128x128.heif \
    avif/pillow-hopper.avif avif/pillow-icc_profile.avif \
    avif/pillow-transparency.avif avif/pillow-rot0mir0.avif avif/pillow-rot0mir1.avif \
    avif/pillow-rot1mir0.avif avif/pillow-rot1mir1.avif avif/pillow-rot2mir0.avif \
    avif/pillow-rot2mir1.avif avif/pillow-rot3mir0.avif avif/pillow-rot3mir1.avif; do
    name=$(basename "$file")
    decoded "$pictures/$file" "$work/decoded.png"
    managed "$pictures/$file" "$work/decoded.png" "$out/$name.png"
done
