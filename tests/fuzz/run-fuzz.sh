#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds one of the picture loader's libFuzzer targets with clang-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking) from the same libraries as the program and its
# helper, and runs it.
#
# Usage: tests/fuzz/run-fuzz.sh SECONDS [TARGET [BUILD_DIR]]
#   TARGET: helper (all the helper does with a file's bytes, over the test pictures; the
#   default), picture (the raster decoders and header readers), wmf and emf (the metafile
#   player) or reply (the program's reader of the helper's reply).
# Needs: clang-14, libclang-rt-14-dev and the build's packages. Crashing inputs are written
# to BUILD_DIR/artifacts; new interesting inputs to BUILD_DIR/corpus.
#
# An allocation above 1 GiB fails (returns null) as it would in the helper, whose memory is
# bounded, instead of ending the run: a small file may ask a decoder for gigabytes.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [TARGET [BUILD_DIR]]}
target=${2:-helper}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${3:-${TMPDIR:-/tmp}/parquo-$target-fuzz}
pictures="$root/tests/data/pictures"
mkdir -p "$build/corpus" "$build/artifacts" "$build/seeds"

case "$target" in
helper|picture)
    seeds="$pictures/good $pictures/bad $pictures/edge" ;;
reply)
    seeds="" ;;
wmf|emf)
    cp "$pictures"/*/*."$target" "$pictures"/*/*/*."$target" \
        "$root"/tests/picture/fixtures/metafiles/*."$target" \
        "$build/seeds/" 2>/dev/null || true
    seeds="$build/seeds" ;;
*)
    echo "unknown target: $target" >&2
    exit 2 ;;
esac

cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS=-O1 \
    -DPARQUO_FUZZ=ON -DPARQUO_TESTS=OFF -DPARQUO_BENCH=OFF >"$build/cmake.log"
cmake --build "$build/cmake" --target "${target}_fuzzer" >>"$build/cmake.log"

cd "$build"
status=0
# shellcheck disable=SC2086
ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=1024 \
QT_QPA_PLATFORM=offscreen "$build/cmake/${target}_fuzzer" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=4096 -malloc_limit_mb=4096 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" corpus $seeds >"$build/fuzz.log" 2>&1 || status=$?
tail -n 30 "$build/fuzz.log"
echo "fuzzing ended with status $status (full log: $build/fuzz.log)"
exit "$status"
