#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The libraries of the kinds only the picture helper decodes are loaded by the helper
# alone: the game itself, which never decodes a file the user picks, must not load them.
# Usage: check-decoder-libraries.sh PROGRAM HELPER
set -eu
helper_only='libheif|libde265|libwebp|libtiff|libavif|libdav1d|libaom'
if ldd "$1" | grep -E "$helper_only"; then
    echo "check-decoder-libraries: $1 loads a decoder library that only the helper may" >&2
    exit 1
fi
for library in libheif libwebp libtiff; do
    ldd "$2" | grep -q "$library" || { echo "check-decoder-libraries: $2 lacks $library" >&2; exit 1; }
done
