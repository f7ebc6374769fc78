# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the benchmarks: builds the Release program, starts a private virtual
# X display of the size given in $screen (default 1280x1024x24) and gives the
# programs a fresh user. Sets $build, $probe, $results; cleans up on exit.
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF \
    -DPARQUO_SANITIZE=OFF >/dev/null
cmake --build "$build" >/dev/null
probe="$build/bench/parquo-bench-startup-probe"

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 "${screen:-1280x1024x24}" -nolisten tcp -br >/dev/null 2>&1 &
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

# median <file> <column>
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# ratio <a> <b>: a / b to two decimals
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "PASS" : "FAIL") }'; }
