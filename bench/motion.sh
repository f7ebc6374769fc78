#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Motion benchmark: slides of 50, 200 and 600 pixels (duration, paints, positions
# shown), Shuffle and Solve on 12 x 10 with small and large tiles, the 12 x 10
# layout, the About box, and the chooser on a folder of 10,000 files, each with
# its target, on a private virtual X display.
#
#   bench/motion.sh [part] [shuffle tick cap]
#
# part is slides, shuffle, layout, about, chooser or all (default). Shuffle runs
# to its end unless a tick cap is given (bench/motion.sh shuffle 200: some
# seconds instead of some minutes). BUILD_DIR chooses the Release build folder
# (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}
cap=${2:-0}
build=${BUILD_DIR:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF \
    -DPARQUO_SANITIZE=OFF >/dev/null
cmake --build "$build" --target parquo-bench-motion-probe >/dev/null
probe="$build/bench/parquo-bench-motion-probe"

# A display number nobody uses, large enough for a 3000-pixel-wide board.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 3840x2400x24 -nolisten tcp -br >/dev/null 2>&1 &
xvfb=$!
scratch=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT INT TERM
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
tries=0
until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || { echo "Xvfb :$display did not start" >&2; exit 1; }
    sleep 0.05
done

# A fresh user whose Pictures folder holds 10,000 picture names (empty files).
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME/.config" "$HOME/Pictures" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
(cd "$HOME/Pictures" && awk 'BEGIN { for (i = 1; i <= 10000; i++)
    printf "IMG_%05d%s.jpg%c", i, (i % 7 ? "" : " the long way round, at dusk"), 0 }' | xargs -0 touch)
export MOTION_PICTURES="$HOME/Pictures"

"$probe" "$part" "$cap"
