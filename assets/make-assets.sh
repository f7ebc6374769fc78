#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Regenerates Parquo's picture assets from their sources. The results are committed, so the
# build never runs this; run it after changing a drawing or the flag source version.
#
#   assets/make-assets.sh [FLAG_ICONS_DIR]
#
# FLAG_ICONS_DIR is an unpacked flag-icons package (the folder holding flags/4x3/); without it
# the pinned version is fetched with `npm pack` into a temporary folder.
# Needs: rsvg-convert (librsvg2-bin), ImageMagick's convert, python3, and npm without a folder.
set -euo pipefail

FLAG_ICONS_VERSION=7.5.0
FLAGS=(us gb au jp ca it de)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flag_icons=${1:-}
if [[ -z $flag_icons ]]; then
    (cd "$work" && npm pack --silent "flag-icons@$FLAG_ICONS_VERSION" >/dev/null)
    tar -xzf "$work/flag-icons-$FLAG_ICONS_VERSION.tgz" -C "$work"
    flag_icons=$work/package
fi

# The default picture: render the drawing and store it as a quality 90 JPEG.
rsvg-convert -w 480 -h 360 -o "$work/leopard.png" "$here/leopard.svg"
convert "$work/leopard.png" -strip -quality 90 -sampling-factor 4:2:0 "$here/leopard.jpg"

python3 "$here/make_icons.py" "$here/parquo.ico" \
    "$here/src/parquo-icon.svg" "$here/src/parquo-icon-16.svg"

mkdir -p "$here/flags"
for code in "${FLAGS[@]}"; do
    python3 "$here/make_icons.py" "$here/flags/$code.ico" "$flag_icons/flags/4x3/$code.svg" --flag
done
echo "assets regenerated in $here"
