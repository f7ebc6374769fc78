#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package: installs the packaging tools and the build dependencies that
# are missing (with sudo unless run as root), builds the package from a copy of the
# checkout, checks it with lintian and leaves it as dist/parquo_<version>_<arch>.deb.
# Set DEB_BUILD_OPTIONS as for any Debian build (nocheck, parallel=N).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh

# apt's build-dep brings dpkg-dev (with build-essential), debhelper and the rest of
# debian/control's Build-Depends.
if ! command -v lintian >/dev/null || ! dpkg-checkbuilddeps 2>/dev/null; then
    echo "Installing lintian and the build dependencies of debian/control"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends ./
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build runs on a copy, so that the checkout's own build folders stay out of it and
# the build's by-products (written beside the source folder) stay out of the checkout.
# The source package is built too, for lintian to check the debian/ folder.
source_dir=$work/parquo-$version
mkdir "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked and new files as they are on disk, without what .gitignore leaves out.
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh
else
    find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./dist \) -prune \
        -o ! -type d -print0
fi | tar --null -T - -cf - | tar -xf - -C "$source_dir"

jobs="-jauto"
case ${DEB_BUILD_OPTIONS:-} in *parallel=*) jobs="" ;; esac
# shellcheck disable=SC2086
(cd "$source_dir" && dpkg-buildpackage --build=full --no-sign $jobs)

# No error and no warning: each warning left is overridden with its reason in debian/.
lintian --fail-on error,warning --info "$work/parquo_${version}_$arch.changes"

mkdir -p dist
cp "$work/parquo_${version}_$arch.deb" dist/
echo "Built dist/parquo_${version}_$arch.deb"
