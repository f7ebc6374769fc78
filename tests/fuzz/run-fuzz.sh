#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the picture loader's libFuzzer target with clang-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking) and runs it over the test pictures.
#
# Usage: tests/fuzz/run-fuzz.sh SECONDS [BUILD_DIR]
# Needs: clang-14, libclang-rt-14-dev, qt6-base-dev. Crashing inputs are written to
# BUILD_DIR/artifacts; new interesting inputs to BUILD_DIR/corpus.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [BUILD_DIR]}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-${TMPDIR:-/tmp}/parquo-picture-fuzz}
pictures="$root/tests/data/pictures"
picture="$root/platform/picture"
mkdir -p "$build/corpus" "$build/artifacts"

# Qt is not instrumented, but its allocations and copies go through the sanitizer's
# interceptors, and the loader's own code is instrumented for coverage.
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" $(pkg-config --cflags Qt6Gui) \
    "$root/tests/fuzz/picture_fuzzer.cpp" "$picture/raster_decoder.cpp" \
    "$picture/picture_kind.cpp" "$picture/icon_directory.cpp" "$picture/metafile_header.cpp" \
    "$picture/picture_error.cpp" "$picture/helper/wmf_repair.cpp" \
    $(pkg-config --libs Qt6Gui) -o "$build/picture_fuzzer"

cd "$build"
status=0
QT_QPA_PLATFORM=offscreen ./picture_fuzzer -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" corpus "$pictures/good" "$pictures/bad" "$pictures/edge" \
    >"$build/fuzz.log" 2>&1 || status=$?
tail -n 30 "$build/fuzz.log"
echo "fuzzing ended with status $status (full log: $build/fuzz.log)"
exit "$status"
