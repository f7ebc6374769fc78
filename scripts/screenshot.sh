#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes desktop/screenshots/parquo.png, the picture of the game that the README and the
# metainfo show: the program itself on a virtual X display, its board shuffled.
# Usage: screenshot.sh [PROGRAM]   (default: build/parquo; ./scripts/play.sh builds it)
set -eu
cd "$(dirname "$0")/.."
program=${1:-build/parquo}
[ -x "$program" ] || { echo "screenshot: no program at $program; build it first" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (see packages-test.txt)" >&2; exit 1; }
done
out=desktop/screenshots/parquo.png
# The script run inside the display: the game in English, File > Shuffle by the
# keyboard, the shuffle played out, then the window alone.
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" sh -eu -c '
    LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 "$1" 2>/dev/null & pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^Parquo\$" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { kill $pid; echo "screenshot: the window did not show" >&2; exit 1; }
    sleep 1
    xdotool mousemove --window "$window" 12 8 click 1
    sleep 0.5
    xdotool key Down Down Down Return
    sleep 6
    import -window "$window" "$2"
    kill $pid
' screenshot "$program" "$out"
echo "screenshot: wrote $out ($(identify -format '%wx%h' "$out"))"
