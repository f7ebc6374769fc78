#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds one of the picture loader's libFuzzer targets with clang-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking) and runs it.
#
# Usage: tests/fuzz/run-fuzz.sh SECONDS [TARGET [BUILD_DIR]]
#   TARGET: picture (the decoders, over the test pictures; the default), svg (the helper's
#   WMF SVG clean-up), reply (the program's reader of the helper's reply), or wmf and emf
#   (the helper's metafile player, over the test metafiles).
# Needs: clang-14, libclang-rt-14-dev, qt6-base-dev. Crashing inputs are written to
# BUILD_DIR/artifacts; new interesting inputs to BUILD_DIR/corpus.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [TARGET [BUILD_DIR]]}
target=${2:-picture}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${3:-${TMPDIR:-/tmp}/parquo-$target-fuzz}
pictures="$root/tests/data/pictures"
picture="$root/platform/picture"
mkdir -p "$build/corpus" "$build/artifacts"

case "$target" in
picture)
    sources="$picture/raster_decoder.cpp $picture/raster_checks.cpp $picture/picture_fit.cpp
        $picture/picture_kind.cpp $picture/icon_directory.cpp $picture/metafile_header.cpp
        $picture/picture_error.cpp $picture/helper/wmf_repair.cpp"
    seeds="$pictures/good $pictures/bad $pictures/edge" ;;
svg)
    sources="$picture/helper/wmf_repair.cpp"
    seeds="$root/tests/fuzz/seeds/svg" ;;
reply)
    sources="$picture/helper_reply.cpp"
    seeds="" ;;
wmf|emf)
    sources="$picture/helper/metafile_player.cpp $picture/helper/metafile_canvas.cpp
        $picture/helper/metafile_wmf.cpp $picture/helper/metafile_emf.cpp
        $picture/helper/metafile_emfplus.cpp $picture/helper/metafile_dib.cpp
        $picture/helper/metafile_fonts.cpp $picture/picture_fit.cpp $picture/metafile_header.cpp"
    mkdir -p "$build/seeds"
    cp "$pictures"/*/*."$target" "$pictures"/*/*/*."$target" \
        "$root"/tests/picture/fixtures/metafiles/*."$target" \
        "$build/seeds/" 2>/dev/null || true
    seeds="$build/seeds" ;;
*)
    echo "unknown target: $target" >&2
    exit 2 ;;
esac

# Qt is not instrumented, but its allocations and copies go through the sanitizer's
# interceptors, and the loader's own code is instrumented for coverage.
# shellcheck disable=SC2086
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" $(pkg-config --cflags Qt6Gui) \
    "$root/tests/fuzz/${target}_fuzzer.cpp" $sources \
    $(pkg-config --libs Qt6Gui) -o "$build/${target}_fuzzer"

cd "$build"
status=0
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "./${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" corpus $seeds >"$build/fuzz.log" 2>&1 || status=$?
tail -n 30 "$build/fuzz.log"
echo "fuzzing ended with status $status (full log: $build/fuzz.log)"
exit "$status"
