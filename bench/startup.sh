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
build=${BUILD_DIR:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF \
    -DPARQUO_SANITIZE=OFF >/dev/null
cmake --build "$build" >/dev/null
probe="$build/bench/parquo-bench-startup-probe"
minimal="$build/bench/parquo-bench-minimal-window"
parquo="$build/parquo"

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -br >/dev/null 2>&1 &
xvfb=$!
results=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$results"' EXIT INT TERM
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
tries=0
until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || { echo "Xvfb :$display did not start" >&2; exit 1; }
    sleep 0.05
done

# The programs meet the same, fresh user: no settings, no XDG runtime folder warnings.
export HOME="$results/home" XDG_CONFIG_HOME="$results/home/.config" XDG_RUNTIME_DIR="$results/run"
mkdir -p "$HOME/.config" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One warm-up run each, not counted: the first start reads everything from disk.
"$probe" Minimal plain "$minimal" >/dev/null
"$probe" Parquo picture "$parquo" >/dev/null
i=0
while [ "$i" -lt "$runs" ]; do
    "$probe" Minimal plain "$minimal" >>"$results/minimal"
    "$probe" Parquo picture "$parquo" >>"$results/parquo"
    i=$((i + 1))
done

# median <file> <column>
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "PASS" : "FAIL") }'; }

min_ms=$(median "$results/minimal" 1)
par_ms=$(median "$results/parquo" 1)
min_kb=$(median "$results/minimal" 2)
par_kb=$(median "$results/parquo" 2)
time_ratio=$(awk -v a="$par_ms" -v b="$min_ms" 'BEGIN { printf "%.2f", a / b }')
rss_ratio=$(awk -v a="$par_kb" -v b="$min_kb" 'BEGIN { printf "%.2f", a / b }')

echo "runs: $runs of each, interleaved, display :$display"
printf '%-22s %10s %12s\n' "" "start-up" "resident"
printf '%-22s %8s ms %9s kB\n' "minimal Qt window" "$min_ms" "$min_kb"
printf '%-22s %8s ms %9s kB\n' "Parquo" "$par_ms" "$par_kb"
echo "start-up ratio $time_ratio (target <= 1.30): $(verdict "$time_ratio" 1.30)"
echo "memory ratio   $rss_ratio (target <= 1.40): $(verdict "$rss_ratio" 1.40)"
