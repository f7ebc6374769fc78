#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Motion benchmark: slides of 50, 200 and 600 pixels (duration, paints, positions
# shown), Shuffle and Solve on 12 x 10 with small and large tiles, the 12 x 10
# layout and the About box, each with its target, on a private virtual X display.
# The chooser has a benchmark of its own, bench/chooser.sh.
#
#   bench/motion.sh [part] [shuffle tick cap]
#
# part is slides, shuffle, layout, about or all (default). Shuffle runs
# to its end unless a tick cap is given (bench/motion.sh shuffle 200: some
# seconds instead of some minutes). BUILD_DIR chooses the Release build folder
# (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}
cap=${2:-0}
# A display large enough for a 3000-pixel-wide board.
screen=3840x2400x24
. bench/display.sh
probe="$build/bench/parquo-bench-motion-probe"

"$probe" "$part" "$cap"
