#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs a build into a staging folder (DESTDIR) and checks the installed tree file by
# file: exactly the expected files and links, each link pointing where it should, no
# RUNPATH in a program, nothing but programs in a folder on PATH, icons of their size, and
# the menu entry and the metainfo passing their validators.
# Usage: check-install.sh BUILD_DIR
set -eu

build=$1
app_id=io.github.parquo.Parquo
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" >/dev/null
root=$stage$prefix
failures=0
fail() {
    echo "check-install: $*" >&2
    failures=$((failures + 1))
}

# Every installed path, with the target of each link.
cat >"$work/expected" <<LIST
games/parquo -> ../lib/games/parquo/parquo
lib/games/parquo/leopard.jpg -> ../../../share/games/parquo/leopard.jpg
lib/games/parquo/leopard@2x.jpg -> ../../../share/games/parquo/leopard@2x.jpg
lib/games/parquo/parquo
lib/games/parquo/parquo-picture-helper
lib/games/parquo/translations -> ../../../share/games/parquo/translations
share/applications/$app_id.desktop
share/games/parquo/leopard.jpg
share/games/parquo/leopard@2x.jpg
share/games/parquo/translations/parquo_de.qm
share/games/parquo/translations/parquo_fr.qm
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/16x16/apps/$app_id.png
share/icons/hicolor/24x24/apps/$app_id.png
share/icons/hicolor/256x256/apps/$app_id.png
share/icons/hicolor/32x32/apps/$app_id.png
share/icons/hicolor/48x48/apps/$app_id.png
share/icons/hicolor/64x64/apps/$app_id.png
share/icons/hicolor/scalable/apps/$app_id.svg
share/man/man6/parquo.6
share/metainfo/$app_id.metainfo.xml
LIST
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort | while read -r path; do
    if [ -L "$path" ]; then echo "$path -> $(readlink "$path")"; else echo "$path"; fi
done) >"$work/installed"
LC_ALL=C sort -o "$work/expected" "$work/expected"
if ! diff -u "$work/expected" "$work/installed" >"$work/diff"; then
    fail "the installed tree differs from the expected one (- expected, + installed):"
    cat "$work/diff" >&2
fi
outside=$(find "$stage" ! -type d | grep -v "^$root/" || true)
[ -z "$outside" ] || fail "installed outside the prefix $prefix: $outside"

# Links resolve inside the installed tree.
for link in games/parquo lib/games/parquo/leopard.jpg lib/games/parquo/leopard@2x.jpg \
    lib/games/parquo/translations; do
    target=$(cd "$root/$(dirname "$link")" && readlink -f "$(basename "$link")")
    case $target in
    "$root"/*) [ -e "$target" ] || fail "$link points to nothing" ;;
    *) fail "$link leaves the installed tree: $target" ;;
    esac
done

# Programs: ELF executables without RUNPATH; folders on PATH hold programs only.
for program in lib/games/parquo/parquo lib/games/parquo/parquo-picture-helper; do
    [ -x "$root/$program" ] || fail "$program is not executable"
    if ! readelf -h "$root/$program" 2>/dev/null | grep -q 'Type:.*EXEC\|Type:.*DYN'; then
        fail "$program is not a program"
    elif readelf -d "$root/$program" | grep -q 'RPATH\|RUNPATH'; then
        fail "$program has a run path: $(readelf -d "$root/$program" | grep 'RPATH\|RUNPATH')"
    fi
done
for folder in bin sbin games; do
    [ -d "$root/$folder" ] || continue
    for entry in "$root/$folder"/*; do
        if ! readelf -h "$entry" >/dev/null 2>&1 || [ ! -x "$entry" ]; then
            fail "not a program in $folder/: $(basename "$entry")"
        fi
    done
done

# Icons: a PNG's width and height are the two 32-bit numbers from byte 16 on.
for size in 16 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$png" ] || continue
    measured=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$measured" = "${size}x$size" ] || fail "the ${size}x$size icon is $measured"
done

# Translations: Qt's .qm files, which begin with its magic number, one for each language.
for language in de fr; do
    qm=$root/share/games/parquo/translations/parquo_$language.qm
    [ -f "$qm" ] || continue
    magic=$(od -An -tx1 -N8 "$qm" | tr -d ' \n')
    [ "$magic" = 3cb86418caef9c95 ] || fail "parquo_$language.qm is not a Qt translation"
done

# The menu entry starts the installed game and names the installed icon.
entry=$root/share/applications/$app_id.desktop
if [ -f "$entry" ]; then
    desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with $app_id.desktop"
    grep -qx "Exec=parquo" "$entry" || fail "the menu entry does not start parquo"
    grep -qx "Icon=$app_id" "$entry" || fail "the menu entry does not name the icon $app_id"
fi
metainfo=$root/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli finds fault with the metainfo"
fi

if [ "$failures" -ne 0 ]; then
    echo "check-install: $failures check(s) failed" >&2
    exit 1
fi
echo "check-install: the installed tree under $prefix is as expected"
