#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up benchmark: the time from process start until the main window with the
# default picture laid out is on screen, and the resident memory 1.5 s later,
# for Parquo and side by side for a minimal Qt widgets program (a main window with
# a menu bar), interleaved, on a private virtual X display.
#
#   bench/startup.sh [runs]        (default 15 runs of each)
#
# Targets: start-up at most 1.3 x the minimal program's median, resident memory
# at most 1.4 x. BUILD_DIR chooses the Release build folder (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-15}
. bench/display.sh
minimal="$build/bench/parquo-bench-minimal-window"
parquo="$build/parquo"

# One warm-up run each, not counted: the first start reads everything from disk.
"$probe" Minimal plain "$minimal" >/dev/null
"$probe" Parquo picture "$parquo" >/dev/null
i=0
while [ "$i" -lt "$runs" ]; do
    "$probe" Minimal plain "$minimal" >>"$results/minimal"
    "$probe" Parquo picture "$parquo" >>"$results/parquo"
    i=$((i + 1))
done

min_ms=$(median "$results/minimal" 1)
par_ms=$(median "$results/parquo" 1)
min_kb=$(median "$results/minimal" 2)
par_kb=$(median "$results/parquo" 2)
time_ratio=$(ratio "$par_ms" "$min_ms")
rss_ratio=$(ratio "$par_kb" "$min_kb")

echo "runs: $runs of each, interleaved, display :$display"
printf '%-22s %10s %12s\n' "" "start-up" "resident"
printf '%-22s %8s ms %9s kB\n' "minimal Qt window" "$min_ms" "$min_kb"
printf '%-22s %8s ms %9s kB\n' "Parquo" "$par_ms" "$par_kb"
echo "start-up ratio $time_ratio (target <= 1.30): $(verdict "$time_ratio" 1.30)"
echo "memory ratio   $rss_ratio (target <= 1.40): $(verdict "$rss_ratio" 1.40)"
